/*
 * Whole-file binary reads and writes for the fixtures, and little-endian byte appenders for
 * building their contents.
 */
#include "support/files/FileContents.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace OmbrixTest {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches both a file that could not be opened and a short write, since either leaves the
    // stream failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so the result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putLittle16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    // Only the low 16 bits are kept: 0x1234 gives 34 then 12.
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void putLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Low half first, so the four bytes run from least to most significant.
    putLittle16(out, value & 0xFFFF);
    putLittle16(out, value >> 16);
}

} // namespace OmbrixTest
