#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// A glyph as HarfBuzz's own hb-shape places it: pen position plus offset, in 26.6 pixels,
/// y downwards.
struct OracleGlyph {
    unsigned int glyph;
    std::int64_t x;
    std::int64_t y;
    bool operator==(const OracleGlyph& other) const {
        return glyph == other.glyph && x == other.x && y == other.y;
    }
};

/// What hb-shape (HarfBuzz's command-line tool, with FreeType's functions and their default
/// load flags) gives for `text` in face 0 of `font` at an em of `pixels`, appended after the
/// glyphs already in `line` (their pen carried on). `direction` is "ltr", "rtl" or "" for
/// hb-shape's own guess. Throws when the tool fails.
void hbShape(const std::string& font, int pixels, const std::string& text,
             const std::string& direction, std::vector<OracleGlyph>& line, std::int64_t& pen);

} // namespace OmbrixTest
