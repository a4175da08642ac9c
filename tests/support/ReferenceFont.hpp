#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OmbrixTest {

/// One glyph as FreeType renders it by itself: 8-bit coverage, rows top first.
struct ReferenceGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

/// Which character map codes are looked up in.
enum class CharacterMap {
    /// The one FreeType selects (a Unicode map), or none.
    FreeTypes,
    /// As Windows draws a font without a Unicode map: its symbol map, the printable codes
    /// 0x20-0x7E at U+F020-U+F07E, or else its only map.
    Windows,
};

/// Codes 0-127 of a font rendered by FreeType alone, with the engine's settings: `points` on a
/// 96 dpi raster, auto-hinted, normal anti-aliasing; one-bit strikes read as 0 or 255.
class ReferenceFont {
public:
    /// Nothing when FreeType cannot open the font or size it.
    [[nodiscard]] static std::optional<ReferenceFont>
    render(const std::string& path, int points, CharacterMap map = CharacterMap::FreeTypes);

    [[nodiscard]] const ReferenceGlyph& glyph(unsigned char code) const { return glyphs.at(code); }
    /// The sum of the advances of `text`.
    [[nodiscard]] int width(const std::string& text) const;
    /// `text` drawn opaque white over black with the pen at (x, baseline), as source-alpha
    /// blending composes it: one grey level per pixel, rows top first, clipped to the frame.
    [[nodiscard]] std::vector<float> draw(const std::string& text, int x, int baseline,
                                          int frameWidth, int frameHeight) const;

private:
    std::vector<ReferenceGlyph> glyphs;
};

} // namespace OmbrixTest
