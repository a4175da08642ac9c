#include "engine/render/FontFace.hpp"

#include "engine/render/GreyBitmap.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Ombrix::detail {
namespace {

std::atomic<std::uint32_t> nextId{1};

// Vertical hinting only: glyphs sit crisply on the baseline while HarfBuzz's unhinted advances
// keep their spacing true to the design.
constexpr FT_Int32 loadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

} // namespace

void FontFace::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
    FT_Done_FreeType(library);
}

void FontFace::FaceDeleter::operator()(FT_FaceRec_* face) const {
    FT_Done_Face(face);
}

void FontFace::ShaperDeleter::operator()(hb_font_t* font) const {
    hb_font_destroy(font);
}

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int points, std::string& reason) {
    std::unique_ptr<FontFace> opened(new FontFace());
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
        reason = FreeTypeFont::errorText(error);
        return nullptr;
    }
    opened->library.reset(library);
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face); error != 0) {
        reason = FreeTypeFont::errorText(error);
        return nullptr;
    }
    opened->face.reset(face);
    // Fails for a font of bitmap strikes alone at a size it has no strike for.
    if (const FT_Error error = FT_Set_Char_Size(face, points * 64, points * 64, 96, 96);
        error != 0) {
        reason = FreeTypeFont::errorText(error);
        return nullptr;
    }
    // Takes a reference on the face and reads its size: positions come in 26.6 pixels.
    opened->shaper.reset(hb_ft_font_create_referenced(face));
    opened->path = path;
    opened->id = nextId++;
    const int em = (points * 96 + 71) / 72;
    opened->lineHeight = std::max(1, static_cast<int>((face->size->metrics.height + 32) >> 6));
    opened->maxExtent = Font::maxGlyphEms * em;
    return opened;
}

FontFace::~FontFace() = default;

bool FontFace::has(char32_t codePoint) const {
    return FT_Get_Char_Index(face.get(), codePoint) != 0;
}

std::optional<GlyphBitmap> FontFace::rasterise(unsigned int glyph, int maxExtent) const {
    FT_Face ftFace = face.get();
    if (FT_Load_Glyph(ftFace, glyph, loadFlags) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = ftFace->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Rendering allocates the whole bitmap, so an oversized outline is refused first; the
        // bitmap, a pixel wider each side at most, is measured again below.
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos width = (box.xMax - box.xMin) / 64;
        const FT_Pos rows = (box.yMax - box.yMin) / 64;
        if (width > maxExtent || rows > maxExtent) {
            return std::nullopt;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    if (static_cast<int>(slot->bitmap.width) > maxExtent ||
        static_cast<int>(slot->bitmap.rows) > maxExtent) {
        return std::nullopt;
    }
    const GreyBitmap grey(library.get(), slot->bitmap);
    GlyphBitmap bitmap;
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    const FT_Bitmap& source = grey.bitmap();
    // A glyph whose outline encloses no area may have rows but no buffer.
    if (!grey.usable() || source.buffer == nullptr) {
        return bitmap;
    }
    bitmap.width = static_cast<int>(source.width);
    bitmap.rows = static_cast<int>(source.rows);
    bitmap.coverage.assign(source.buffer,
                           source.buffer + static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    return bitmap;
}

} // namespace Ombrix::detail
