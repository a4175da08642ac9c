#pragma once

#include <string>
#include <vector>

namespace OmbrixTest {

/// The rows of the BDF fixture's 'A', top first, '#' for a set pixel.
extern const std::vector<std::string> bdfGlyphRows;

/// Writes a font of bitmaps alone, in BDF: one strike of 16 pixels (12 points at 96 dpi), one
/// bit per pixel. 'A' is bdfGlyphRows standing on the baseline at the pen, advance 11; code 0
/// is a 3 x 2 block.
void writeBdfFont(const std::string& path);

} // namespace OmbrixTest
