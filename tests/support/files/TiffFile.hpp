#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// What the fourth sample of a pixel is, as the TIFF's ExtraSamples tag declares it.
enum class TiffAlpha : std::uint16_t { Associated = 1, Unassociated = 2 };

/// Writes `rgba` (rows top first, four bytes a pixel, stored as given) as an uncompressed
/// little-endian RGB TIFF of 8-bit samples in one strip, with the alpha `kind` declared.
void writeTiff(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgba, TiffAlpha kind);

} // namespace OmbrixTest
