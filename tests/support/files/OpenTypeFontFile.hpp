#pragma once

#include <string>

namespace OmbrixTest {

/// How the glyphs are drawn: Type 2 charstrings in a CFF table (an "OTTO" font), or TrueType
/// contours in glyf and loca.
enum class FontOutlines { Cff, TrueType };

/// Which character map the font carries: Windows Unicode (3, 1); Windows symbol (3, 0), 'A'
/// and '|' at U+F041 and U+F07C as symbol fonts place them; Macintosh Roman (1, 0) alone; or
/// none at all. FreeType selects only a Unicode map, and makes one up from a CFF font's glyph
/// names (here space and exclam), so that only TrueType fonts show the other maps alone.
enum class FontCharacterMap { Unicode, Symbol, MacRoman, None };

struct OpenTypeFontOptions {
    FontOutlines outlines = FontOutlines::Cff;
    FontCharacterMap map = FontCharacterMap::Unicode;
    /// The side of the square of 'A', in font units.
    int squareUnits = 400;
    /// The characters of the square and of the stroke (a Macintosh Roman map keeps their low
    /// byte).
    char16_t square = u'A';
    char16_t stroke = u'|';
    /// The em and the square's advance, in font units (the advance at most 65535).
    int unitsPerEm = 1000;
    int squareAdvance = 600;
};

/// Writes the smallest OpenType font that FreeType accepts: 1000 units per em (by default) and
/// three glyphs: an empty .notdef of advance 0; for `square` ('A') a square (by default of 400
/// units) resting on the baseline at x 100, advance 600 by default; for `stroke` ('|') a 400-unit
/// vertical stroke at x 0 that encloses no area, advance 200.
void writeOpenTypeFont(const std::string& path, const OpenTypeFontOptions& options = {});

} // namespace OmbrixTest
