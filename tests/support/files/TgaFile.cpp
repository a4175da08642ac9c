/*
 * Encodes an RGBA buffer as an uncompressed true-colour TGA. It writes an 18-byte header, then
 * each pixel reordered to blue, green and red, with alpha only at 32 bits.
 */
#include "support/files/TgaFile.hpp"

#include "support/files/FileContents.hpp"

#include <stdexcept>

namespace OmbrixTest {

void writeTga(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              int bitsPerPixel) {
    // Only 24 or 32 bits per pixel, and exactly four input bytes for every pixel; anything else
    // throws before a file is written.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        throw std::invalid_argument("no such TGA image");
    }
    const auto low = [](int value) { return static_cast<std::uint8_t>(value); };
    // TGA stores width and height as 16-bit little-endian values, so a size above 65535 loses its
    // high bits.
    const auto high = [](int value) { return static_cast<std::uint8_t>(value >> 8); };
    const std::uint8_t alphaBits = bitsPerPixel == 32 ? 8 : 0;
    // The descriptor byte sets 0x20, a top-left origin so rows go top first, and adds 8 alpha bits
    // at 32 bits a pixel (0x28), none at 24 (0x20).
    std::vector<std::uint8_t> file = {0,
                                      0,
                                      2, // no id, no colour map, true colour
                                      0,
                                      0,
                                      0,
                                      0,
                                      0, // colour map fields
                                      0,
                                      0,
                                      0,
                                      0, // origin
                                      low(width),
                                      high(width),
                                      low(height),
                                      high(height),
                                      low(bitsPerPixel),
                                      static_cast<std::uint8_t>(0x20 | alphaBits)};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Red and blue swap places, as TGA stores pixels in B, G, R order.
        file.insert(file.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
        if (bitsPerPixel == 32) {
            file.push_back(rgba[i + 3]);
        }
    }
    writeFile(path, file);
}

} // namespace OmbrixTest
