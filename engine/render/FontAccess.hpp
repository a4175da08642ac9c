#pragma once

#include "engine/render/TextShaper.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Ombrix {

class Font;

namespace detail {

class FontFace;
class GlyphCache;

/// One glyph to draw: a page of the atlas, the rectangle it covers in window pixels and the
/// matching texture coordinates on the page.
struct GlyphQuad {
    int page;
    float left;
    float top;
    float right;
    float bottom;
    float u0;
    float v0;
    float u1;
    float v1;
};

/// The engine's way into a Font: its chain of faces, its shaped lines and the quads that draw
/// them, for the sprite batch and for tests.
class FontAccess {
public:
    /// The font's face, then its fallbacks' faces depth first, each face once.
    [[nodiscard]] static std::vector<const FontFace*> chain(const Font& font);
    /// The shaped lines of `utf8`, kept by the font until it shapes other texts or a chain
    /// changes; valid until the font's next call.
    [[nodiscard]] static const std::vector<ShapedLine>& shape(const Font& font,
                                                              std::string_view utf8);
    /// Some font gained a fallback: every font's chain may have changed.
    static void chainsChanged();
    /// Appends the quads of `utf8` drawn with the first baseline at (x, y), pen positions
    /// rounded to whole pixels; rasterises new glyphs into the atlas (no GL call).
    static void layout(const Font& font, float x, float y, std::string_view utf8,
                       std::vector<GlyphQuad>& quads);
    [[nodiscard]] static const std::shared_ptr<GlyphCache>& cache(const Font& font);
    /// Texts the font has shaped so far, each once while kept.
    [[nodiscard]] static std::uint64_t shapedTexts(const Font& font);
    /// Bytes the font keeps for what it shaped and drew: its shaped lines and its batch.
    [[nodiscard]] static std::size_t keptBytes(const Font& font);

private:
    static void collect(const Font& font, std::vector<const Font*>& seen,
                        std::vector<const FontFace*>& faces);
    static void warnOfDroppedMarks(const Font& font, const std::vector<ShapedLine>& lines);

    static std::uint64_t chains;
};

} // namespace detail
} // namespace Ombrix
