/*
 * Renders codes 0 to 127 of a font through FreeType alone into a table of glyph bitmaps indexed by
 * code, then measures and composes text from that table as a reference for the engine's own text
 * output. render opens and sizes the face, picks a character map and loads each code auto-hinted,
 * and coverageOf turns each glyph bitmap into one byte per pixel. width and draw only read the
 * table through glyph, whose vector::at throws std::out_of_range for codes above 127.
 */
#include "support/ReferenceFont.hpp"

#include "support/FreeTypeHandles.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace OmbrixTest {
namespace {

// Expands the bitmap row by row, using pitch to find each row's start. One-bit strikes hold eight
// pixels per byte, most significant bit first, and become 0 or 255; other modes are read one byte
// per pixel.
std::vector<std::uint8_t> coverageOf(const FT_Bitmap& bitmap) {
    std::vector<std::uint8_t> coverage;
    coverage.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                const bool set = (line[column / 8] & (0x80 >> (column % 8))) != 0;
                coverage.push_back(set ? 255 : 0);
            } else {
                coverage.push_back(line[column]);
            }
        }
    }
    return coverage;
}

} // namespace

std::optional<ReferenceFont> ReferenceFont::render(const std::string& path, int points,
                                                   CharacterMap map) {
    const std::optional<OpenedFace> opened = openFace(path);
    if (!opened) {
        return std::nullopt;
    }
    const FreeTypeFace& face = opened->face;
    // Sizes are 26.6 fixed point at 96 dpi both ways, so 12 points asks for a 16-pixel em.
    if (FT_Set_Char_Size(face.get(), points * 64, points * 64, 96, 96) != 0) {
        return std::nullopt;
    }
    FT_ULong printableBase = 0;
    // Runs only when FreeType chose no map. The last symbol map found wins and moves the printable
    // codes to the U+F000 page; failing that, a lone map of any kind is used.
    if (map == CharacterMap::Windows && face->charmap == nullptr) {
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) {
                FT_Set_Charmap(face.get(), face->charmaps[i]);
                printableBase = 0xF000;
            }
        }
        if (face->charmap == nullptr && face->num_charmaps == 1) {
            FT_Set_Charmap(face.get(), face->charmaps[0]);
        }
    }
    ReferenceFont font;
    for (FT_ULong code = 0; code < 128; ++code) {
        ReferenceGlyph glyph;
        // With a symbol map, for example, 'A' (0x41) is looked up as 0xF041, while control codes
        // and 0x7F keep their own value.
        const FT_ULong lookup = code >= 0x20 && code <= 0x7E ? printableBase + code : code;
        // A code that fails to load still gets a zero glyph pushed, so the table stays indexed by
        // code.
        if (FT_Load_Char(face.get(), lookup, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(slot->bitmap.width);
            glyph.rows = static_cast<int>(slot->bitmap.rows);
            // The advance is 26.6 fixed point; the shift drops the fraction, rounding toward minus
            // infinity.
            glyph.advance = static_cast<int>(slot->advance.x >> 6);
            if (slot->bitmap.buffer != nullptr) {
                glyph.coverage = coverageOf(slot->bitmap);
            } else {
                // A glyph with no bitmap keeps its advance but gets zero width, which makes draw
                // skip its rows.
                glyph.width = 0;
            }
        }
        font.glyphs.push_back(glyph);
    }
    return font;
}

int ReferenceFont::width(const std::string& text) const {
    int sum = 0;
    for (const char byte : text) {
        // Each byte indexes the table as unsigned, so bytes above 127 make glyph throw.
        sum += glyph(static_cast<unsigned char>(byte)).advance;
    }
    return sum;
}

std::vector<float> ReferenceFont::draw(const std::string& text, int x, int baseline, int frameWidth,
                                       int frameHeight) const {
    std::vector<float> grey(static_cast<std::size_t>(frameWidth) * frameHeight, 0.0f);
    int pen = x;
    for (const char byte : text) {
        const ReferenceGlyph& g = glyph(static_cast<unsigned char>(byte));
        for (int row = 0; row < g.rows && g.width > 0; ++row) {
            for (int column = 0; column < g.width; ++column) {
                const int px = pen + g.left + column;
                const int py = baseline - g.top + row;
                // Clipping is done pixel by pixel; the pen still moves by the glyph's whole
                // advance.
                if (px < 0 || py < 0 || px >= frameWidth || py >= frameHeight) {
                    continue;
                }
                const float alpha =
                    g.coverage[static_cast<std::size_t>(row) * g.width + column] / 255.0f;
                float& pixel = grey[static_cast<std::size_t>(py) * frameWidth + px];
                // Source-over with white as the source in a 0 to 1 range: coverage 0.5 over a
                // pixel at 0.5 gives 0.75.
                pixel = alpha + pixel * (1.0f - alpha);
            }
        }
        pen += g.advance;
    }
    return grey;
}

} // namespace OmbrixTest
