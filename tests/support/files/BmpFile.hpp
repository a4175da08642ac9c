#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OmbrixTest {

/// Where red, green, blue and alpha sit in each little-endian 32-bit pixel of a BMP.
struct BmpMasks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t alpha;
};

/// Writes `rgba` (rows top first, four bytes a pixel) as a bottom-up BMP: 24-bit B, G, R rows
/// padded to 4 bytes (alpha dropped) without `masks`, else 32-bit words laid out by `masks` in
/// a version 4 header.
void writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::optional<BmpMasks>& masks = std::nullopt);

} // namespace OmbrixTest
