#pragma once

#include <glm/vec4.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// FreeType's face record (FT_Face points to one), declared so that games need no FreeType
// header.
struct FT_FaceRec_;

namespace Ombrix {

/// Draws single-line byte strings of one TrueType font at one size. Codes 0-127 are rasterised
/// once, at load, each into a texture of its own; bytes 128-255 are skipped.
class FreeTypeFont {
public:
    static constexpr std::size_t glyphCount = 128;

    FreeTypeFont(const std::array<unsigned int, glyphCount>& textures,
                 const std::array<int, glyphCount>& advances, unsigned int vao, unsigned int vbo,
                 int size);
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;
    /// Deletes the glyph textures, the vertex array and the buffer; makes no GL call once the
    /// render context it was loaded under has ended.
    ~FreeTypeFont();

    /// The sizes load() takes, in points. At the largest the em is 256 pixels, so a glyph of
    /// maxGlyphEms still fits the 1024-texel textures every OpenGL 4.0 driver takes.
    static constexpr int minSize = 1;
    static constexpr int maxSize = 192;
    /// A glyph bitmap wider or higher than this many em fails the load. Real fonts stay below
    /// 1.5 em (2.25 em at 1 point, where a pixel is most of the em); the bound keeps a hostile
    /// font's 128 textures within about 16 times what em-square glyphs take: 8 MiB at 24
    /// points, 512 MiB at maxSize.
    static constexpr int maxGlyphEms = 4;

    /// Loads the font at `path` at `size` points on a 96 dpi raster, an em of size * 4 / 3
    /// pixels. Needs the GL context: call it from loadContent() or later, never from
    /// initialize(). Codes are looked up in the Unicode map FreeType selects; a face without one
    /// (a Windows bitmap or symbol font) uses its symbol map, printable ASCII at U+F020-U+F07E
    /// as on Windows, else its first map that reaches printable ASCII. Logs one Error line,
    /// naming the file, and returns an empty pointer when there is no GL context yet, when
    /// `size` is outside minSize to maxSize, when `path` is no regular file, when FreeType fails
    /// (a font of bitmap strikes alone does at sizes it has no strike for; the line lists those
    /// it has), when no character map reaches printable ASCII or when a glyph is larger than
    /// maxGlyphEms. Logs at Fatal and throws std::runtime_error when the font program cannot be
    /// built.
    [[nodiscard]] static std::shared_ptr<FreeTypeFont> load(const std::string& path, int size);

    /// Draws `text` with the first glyph's origin at `x` and the baseline at `y`, in `colour`
    /// (red, green, blue, alpha in 0-1); under a view (Renderer::setView) in world coordinates.
    /// Until the game chooses a blend mode it draws with alpha blending and leaves blending
    /// off; afterwards it blends in the chosen mode and leaves it in force. Only the glyphs'
    /// covered pixels are drawn, so that text shows as its glyphs in every mode.
    void draw(float x, float y, const std::string& text, const glm::vec4& colour) const;
    /// How far the pen moves while drawing `text`, in pixels.
    [[nodiscard]] int getTextWidth(const std::string& text) const;
    [[nodiscard]] int getSize() const { return size; }
    /// The advance of one code in whole pixels; 0 for codes without a glyph.
    [[nodiscard]] int getAdvance(unsigned char code) const;
    /// The glyph texture of one code; 0 for codes without a glyph.
    [[nodiscard]] unsigned int getTexture(unsigned char code) const;

    /// FreeType's own text for an error code; "" for a code it does not define.
    [[nodiscard]] static std::string errorText(int code);
    /// The glyph texture extent for a bitmap extent: 1 for 0 or 1, else the next power of two.
    [[nodiscard]] static int textureExtent(int extent);

private:
    [[nodiscard]] static bool buildGlyph(unsigned int index, FT_FaceRec_* face,
                                         const std::string& path, int maxExtent,
                                         std::vector<float>& quads, unsigned int texture,
                                         int& advance);

    static std::map<int, std::string> freeTypeErrors;

    std::array<unsigned int, glyphCount> textures;
    std::array<int, glyphCount> advances;
    unsigned int vao;
    unsigned int vbo;
    int size;
    std::weak_ptr<const void> context;
};

} // namespace Ombrix
