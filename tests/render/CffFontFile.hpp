#pragma once

#include <string>

namespace OmbrixTest {

/// Writes the smallest OpenType font with CFF outlines that FreeType accepts: 1000 units per
/// em, two glyphs (an empty .notdef of advance 0 and a 400-unit square resting on the baseline
/// at x 100, advance 600), and 'A' mapped to the square.
void writeCffFont(const std::string& path);

} // namespace OmbrixTest
