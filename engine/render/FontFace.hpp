#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace Ombrix::detail {

/// One glyph as 8-bit coverage, rows top first, placed against the pen: `left` pixels right of
/// it and `top` pixels above the baseline. A colour glyph (an emoji) holds premultiplied RGBA
/// in `rgba` instead, four bytes a pixel, and keeps its own colours when drawn.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] bool isColour() const { return !rgba.empty(); }
};

/// A font file opened by FreeType at one size, with the HarfBuzz font that shapes with it.
/// Owns its FreeType library, so faces never share FreeType state.
class FontFace {
public:
    /// Opens face 0 of `path` at `points` on a 96 dpi raster. A font of colour bitmap strikes
    /// alone (CBDT, sbix) takes the strike nearest above that size, scaled to it. On failure,
    /// nothing and the reason in `reason`.
    [[nodiscard]] static std::unique_ptr<FontFace> open(const std::string& path, int points,
                                                        std::string& reason);

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    /// Unique in the process, so that the atlas can key glyphs by face.
    [[nodiscard]] std::uint32_t getId() const { return id; }
    [[nodiscard]] const std::string& getPath() const { return path; }
    [[nodiscard]] hb_font_t* getShaper() const { return shaper.get(); }
    [[nodiscard]] int getLineHeight() const { return lineHeight; }
    /// Pixels from the baseline up to the top of the tallest glyphs, and down to the bottom of
    /// the deepest, as the font declares them.
    [[nodiscard]] int getAscent() const { return ascent; }
    [[nodiscard]] int getDescent() const { return descent; }
    /// True when the font maps `codePoint` to a glyph.
    [[nodiscard]] bool has(char32_t codePoint) const;

    /// The glyph rasterised with normal anti-aliasing, in colour when the font gives it in
    /// colour (bitmaps, COLR layers); nothing when FreeType cannot, or when it is larger than
    /// `maxExtent` pixels either way (checked before an outline's bitmap is made).
    [[nodiscard]] std::optional<GlyphBitmap> rasterise(unsigned int glyph, int maxExtent) const;
    /// The largest extent a glyph of this face may have: Font::maxGlyphEms em.
    [[nodiscard]] int getMaxExtent() const { return maxExtent; }

private:
    struct LibraryDeleter {
        void operator()(FT_LibraryRec_* library) const;
    };
    struct FaceDeleter {
        void operator()(FT_FaceRec_* face) const;
    };
    struct ShaperDeleter {
        void operator()(hb_font_t* font) const;
    };

    FontFace() = default;

    // Declared in release order, last first: the shaper holds a reference to the face, the face
    // belongs to the library.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
    std::unique_ptr<hb_font_t, ShaperDeleter> shaper;
    std::string path;
    std::uint32_t id = 0;
    int lineHeight = 0;
    int ascent = 0;
    int descent = 0;
    int maxExtent = 0;
    // The requested em over the strike's, for a face of bitmap strikes taken at another size;
    // else 1.
    double strikeScale = 1.0;
};

} // namespace Ombrix::detail
