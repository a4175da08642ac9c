#pragma once

#include <string>

namespace OmbrixTest {

/// Writes the smallest OpenType font with CFF outlines that FreeType accepts: 1000 units per
/// em and three glyphs: an empty .notdef of advance 0; for `square` (by default 'A') a 400-unit
/// square resting on the baseline at x 100, advance 600; for `stroke` (by default '|') a
/// 400-unit vertical stroke at x 0 that encloses no area, advance 200.
void writeCffFont(const std::string& path, char16_t square = u'A', char16_t stroke = u'|');

} // namespace OmbrixTest
