#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// Writes `rgba` (rows top first, four bytes a pixel) as an uncompressed true-colour TGA,
/// top row first: B, G, R bytes at 24 bits a pixel (alpha dropped), B, G, R, A at 32.
void writeTga(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              int bitsPerPixel);

} // namespace OmbrixTest
