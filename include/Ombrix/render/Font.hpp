#pragma once

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Ombrix {

class SpriteBatch;

namespace detail {
class FontAccess;
class FontFace;
class GlyphCache;
class ShapedLineCache;
} // namespace detail

/// Text in any language from one font file at one size: UTF-8 in, shaped with HarfBuzz
/// (kerning, ligatures, Arabic joining, Indic conjuncts), laid out in both directions, glyphs
/// missing from the font taken from its fallbacks. Glyphs are rasterised on first use into a
/// glyph atlas that every font shares; nothing is listed up front. Loading and measuring make
/// no GL call; drawing does.
class Font {
public:
    /// The sizes load() takes, in points, as for FreeTypeFont.
    static constexpr int minSize = 1;
    static constexpr int maxSize = 192;
    /// A glyph wider or higher than this many em is drawn as nothing (once warned about), so that
    /// a hostile font cannot make the atlas rasterise huge bitmaps.
    static constexpr int maxGlyphEms = 4;

    Font(std::shared_ptr<detail::FontFace> face, int size);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    /// Loads face 0 of the font file at `path` (a collection's first face) at `size` points on a
    /// 96 dpi raster, an em of size * 4 / 3 pixels. Logs one Error line naming the file and
    /// returns an empty pointer when `size` is outside minSize to maxSize, when `path` is no
    /// regular file or when FreeType cannot open or size the font.
    [[nodiscard]] static std::shared_ptr<Font> load(const std::string& path, int size);

    /// Glyphs this font lacks are taken from its fallbacks in the order they were added, and
    /// from their own fallbacks after them. An empty pointer, this font or a font that falls
    /// back on this one is refused with an Error line.
    void addFallback(const std::shared_ptr<Font>& fallback);

    /// The widest line of `utf8` as drawn, in pixels.
    [[nodiscard]] int getTextWidth(const std::string& utf8) const;
    /// How far '\n' moves the baseline down, in pixels.
    [[nodiscard]] int getLineHeight() const;
    /// Pixels above the baseline that the font's tallest glyphs reach, as the font declares.
    [[nodiscard]] int getAscent() const;
    /// Pixels below the baseline that its deepest glyphs reach (positive), as declared.
    [[nodiscard]] int getDescent() const;
    /// The box the glyphs of `utf8` cover where draw(0, 0, utf8, ...) puts them, relative to the
    /// pen at the first baseline: x, y (negative above the baseline), width, height, in pixels.
    /// {0, 0, 0, 0} when nothing shows (an empty text, only spaces). Makes no GL call.
    [[nodiscard]] glm::vec4 getTextBounds(const std::string& utf8) const;
    [[nodiscard]] int getSize() const { return size; }

    /// Draws `utf8` with the first line's baseline at `y`, starting at `x` (each line starts
    /// there, whatever its direction), in `colour` (red, green, blue, alpha in 0-1), into the
    /// current target under the current view. One draw call per atlas page used; puts back
    /// every binding it changes. Blends in the game's blend mode (Renderer::setBlendMode), which
    /// stays in force; until the game chooses one, blends source-alpha and puts the blending
    /// state back. Without a render context, logs an Error line and draws nothing.
    void draw(float x, float y, const std::string& utf8, const glm::vec4& colour) const;

private:
    friend class detail::FontAccess;

    std::shared_ptr<detail::FontFace> face;
    std::vector<std::shared_ptr<Font>> fallbacks;
    std::shared_ptr<detail::GlyphCache> cache;
    // Lines drawn or measured lately, so that a line shown every frame is shaped once.
    std::unique_ptr<detail::ShapedLineCache> shaped;
    int size;
    // Text whose marks were cut to what shaping takes is warned about once per font.
    mutable bool warnedOfMarks = false;
    // Font::draw goes through a batch of its own, kept for its buffers.
    mutable std::unique_ptr<SpriteBatch> batch;
};

} // namespace Ombrix
