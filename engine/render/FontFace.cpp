#include "engine/render/FontFace.hpp"

#include "engine/render/GreyBitmap.hpp"
#include "engine/render/ScaledTexels.hpp"
#include "engine/render/StrikeSizes.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Ombrix::detail {
namespace {

std::atomic<std::uint32_t> nextId{1};

// Vertical hinting only: glyphs sit crisply on the baseline while HarfBuzz's unhinted advances
// keep their spacing true to the design. Colour glyphs come as premultiplied BGRA: bitmaps as
// stored, COLR layers filled with their palette colours.
constexpr FT_Int32 loadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_COLOR;

// A font of colour bitmaps alone comes in a few strikes (Noto Color Emoji's one of 109 px);
// emoji must show at any text size, so the smallest strike at least `pixels` high is taken and
// scaled down, or the largest scaled up. The requested em over the strike's, or nothing for a
// font without colour strikes.
std::optional<double> takeColourStrike(FT_Face face, double pixels) {
    if (!FT_HAS_COLOR(face) || face->num_fixed_sizes <= 0) {
        return std::nullopt;
    }
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Pos ppem = face->available_sizes[i].y_ppem;
        if (ppem <= 0) {
            continue;
        }
        const FT_Pos best = chosen < 0 ? 0 : face->available_sizes[chosen].y_ppem;
        const bool fits = ppem >= pixels * 64.0;
        const bool bestFits = chosen >= 0 && best >= pixels * 64.0;
        if (chosen < 0 || (fits && (!bestFits || ppem < best)) ||
            (!fits && !bestFits && ppem > best)) {
            chosen = i;
        }
    }
    if (chosen < 0 || FT_Select_Size(face, chosen) != 0) {
        return std::nullopt;
    }
    return pixels * 64.0 / static_cast<double>(face->available_sizes[chosen].y_ppem);
}

// Premultiplied BGRA rows, however FreeType laid them out, as tightly packed RGBA.
std::vector<std::uint8_t> rgbaOf(const FT_Bitmap& bgra) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bgra.width) * bgra.rows * 4);
    const int stride = std::abs(bgra.pitch);
    for (unsigned int row = 0; row < bgra.rows; ++row) {
        // A negative pitch means rows bottom first.
        const unsigned int stored = bgra.pitch < 0 ? bgra.rows - 1 - row : row;
        const std::uint8_t* source = bgra.buffer + static_cast<std::size_t>(stored) * stride;
        std::uint8_t* target = rgba.data() + static_cast<std::size_t>(row) * bgra.width * 4;
        for (unsigned int column = 0; column < bgra.width; ++column) {
            target[column * 4 + 0] = source[column * 4 + 2];
            target[column * 4 + 1] = source[column * 4 + 1];
            target[column * 4 + 2] = source[column * 4 + 0];
            target[column * 4 + 3] = source[column * 4 + 3];
        }
    }
    return rgba;
}

// A strike's glyph brought to the requested size: texels resampled, offsets scaled.
void scaleGlyph(GlyphBitmap& bitmap, double scale) {
    const int width = std::max(1, static_cast<int>(std::lround(bitmap.width * scale)));
    const int rows = std::max(1, static_cast<int>(std::lround(bitmap.rows * scale)));
    std::vector<std::uint8_t>& texels = bitmap.isColour() ? bitmap.rgba : bitmap.coverage;
    if (!texels.empty()) {
        texels = scaleTexels(texels.data(), bitmap.width, bitmap.rows, bitmap.isColour() ? 4 : 1,
                             width, rows);
        bitmap.width = width;
        bitmap.rows = rows;
    }
    bitmap.left = static_cast<int>(std::lround(bitmap.left * scale));
    bitmap.top = static_cast<int>(std::lround(bitmap.top * scale));
}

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
    const double pixels = points * 96.0 / 72.0;
    // Fails for a font of bitmap strikes alone at a size it has no strike for.
    if (const FT_Error error = FT_Set_Char_Size(face, points * 64, points * 64, 96, 96);
        error != 0) {
        const std::optional<double> scale = takeColourStrike(face, pixels);
        if (!scale) {
            reason = FreeTypeFont::errorText(error);
            if (error == FT_Err_Invalid_Pixel_Size && face->num_fixed_sizes > 0) {
                reason += ": no bitmap of " + std::to_string(requestedPixels(points)) +
                          " px; the font has " + strikeSizes(face);
            }
            return nullptr;
        }
        opened->strikeScale = *scale;
    }
    // Takes a reference on the face and reads its size: positions come in 26.6 pixels.
    opened->shaper.reset(hb_ft_font_create_referenced(face));
    if (opened->strikeScale != 1.0) {
        // FreeType's advances are the strike's: HarfBuzz's own functions scale the font's
        // metrics to the em asked for instead.
        hb_ot_font_set_funcs(opened->shaper.get());
        const auto scale = static_cast<int>(std::lround(pixels * 64.0));
        hb_font_set_scale(opened->shaper.get(), scale, scale);
    }
    opened->path = path;
    opened->id = nextId++;
    const int em = (points * 96 + 71) / 72;
    const auto scaled = [&opened](FT_Pos metric) {
        return static_cast<int>(
            std::lround(static_cast<double>(metric) * opened->strikeScale / 64.0));
    };
    opened->lineHeight = std::max(1, scaled(face->size->metrics.height));
    opened->ascent = scaled(face->size->metrics.ascender);
    opened->descent = scaled(-face->size->metrics.descender);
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
    // A strike's bitmap is measured as it will be drawn, scaled.
    if (slot->bitmap.width * strikeScale > maxExtent ||
        slot->bitmap.rows * strikeScale > maxExtent) {
        return std::nullopt;
    }
    GlyphBitmap bitmap;
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        if (slot->bitmap.buffer != nullptr) {
            bitmap.width = static_cast<int>(slot->bitmap.width);
            bitmap.rows = static_cast<int>(slot->bitmap.rows);
            bitmap.rgba = rgbaOf(slot->bitmap);
        }
    } else {
        const GreyBitmap grey(library.get(), slot->bitmap);
        const FT_Bitmap& source = grey.bitmap();
        // A glyph whose outline encloses no area may have rows but no buffer.
        if (!grey.usable() || source.buffer == nullptr) {
            return bitmap;
        }
        bitmap.width = static_cast<int>(source.width);
        bitmap.rows = static_cast<int>(source.rows);
        bitmap.coverage.assign(
            source.buffer, source.buffer + static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    }
    if (strikeScale != 1.0) {
        scaleGlyph(bitmap, strikeScale);
    }
    return bitmap;
}

} // namespace Ombrix::detail
