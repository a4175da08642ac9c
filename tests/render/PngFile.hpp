#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// PNG colour types, as the file format numbers them.
enum class PngColour : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

/// Writes an 8-bit-per-sample PNG. `samples` holds the rows top first, tightly packed;
/// `palette` holds RGB triples for PngColour::Palette.
void writePng(const std::string& path, int width, int height, PngColour colour,
              const std::vector<std::uint8_t>& samples,
              const std::vector<std::uint8_t>& palette = {});

/// Samples per pixel of a colour type.
[[nodiscard]] int samplesPerPixel(PngColour colour);

} // namespace OmbrixTest
