#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace OmbrixTest {

/// Writes `bytes` to `path`, replacing what was there. Throws when it cannot, so that a test
/// never goes on with a fixture that silently was not written.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// Appends `value` as 2 or 4 little-endian bytes, as Windows' and TIFF's (II) formats store them.
void putLittle16(std::vector<std::uint8_t>& out, std::uint32_t value);
void putLittle32(std::vector<std::uint8_t>& out, std::uint32_t value);

/// The whole of a file, empty when it cannot be read.
[[nodiscard]] std::string readFile(const std::filesystem::path& path);
[[nodiscard]] std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

} // namespace OmbrixTest
