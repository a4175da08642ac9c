/*
 * Measures coloured ink in two ways so that tests can compare them: from a read-back frame, and
 * from FreeType's own colour rendering of a glyph. `of` sums the channels of every non-black pixel
 * in a column range and counts lit and saturated pixels. `reference` sizes the face with `sized`,
 * loads and renders the glyph, and sums its BGRA bytes. It then uses the factor that `sized`
 * returns to bring the sums and the ink height to the requested size.
 */
#include "support/ColourInk.hpp"

#include "support/FreeTypeHandles.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace OmbrixTest {
namespace {

// Sizes the face; the factor from the size taken to the size asked for.
std::optional<double> sized(FT_Face face, int points) {
    // Char size is in 26.6 fixed point, so points are multiplied by 64. A scalable face accepts
    // any size, so its factor is 1 and needs no rescaling.
    if (FT_Set_Char_Size(face, points * 64, points * 64, 96, 96) == 0) {
        return 1.0;
    }
    // Converts points to pixels at 96 dpi; for example, 12 points give 16 pixels.
    const double pixels = points * 96.0 / 72.0;
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const double ppem = static_cast<double>(face->available_sizes[i].y_ppem) / 64.0;
        const double best =
            chosen < 0 ? 0.0 : static_cast<double>(face->available_sizes[chosen].y_ppem) / 64.0;
        // Keeps the smallest strike that is at least `pixels`, or else the largest one. For
        // example, with strikes of 109 and 136 pixels and 16 asked for, 109 wins; with 8 and 12
        // pixels, 12 wins.
        const bool better = chosen < 0 || (ppem >= pixels && (best < pixels || ppem < best)) ||
                            (best < pixels && ppem > best);
        chosen = better ? i : chosen;
    }
    if (chosen < 0 || FT_Select_Size(face, chosen) != 0) {
        return std::nullopt;
    }
    // Strike heights are also 26.6, so the factor is `pixels` over the strike's pixels. For
    // example, 16 over a 109-pixel strike gives about 0.147.
    return pixels * 64.0 / static_cast<double>(face->available_sizes[chosen].y_ppem);
}

} // namespace

ColourInk ColourInk::of(const Frame& frame, int left, int right) {
    ColourInk ink;
    for (int y = 0; y < frame.height; ++y) {
        // Clips the column range to the frame; if left is greater than right, nothing is read.
        for (int x = std::max(0, left); x <= std::min(right, frame.width - 1); ++x) {
            const Pixel pixel = frame.at(x, y);
            // Black counts as undrawn, so a frame must be cleared to black before it is measured.
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) {
                continue;
            }
            ink.box.add(x, y);
            ink.red += pixel[0];
            ink.green += pixel[1];
            ink.blue += pixel[2];
            ++ink.lit;
            const int spread =
                std::max({pixel[0], pixel[1], pixel[2]}) - std::min({pixel[0], pixel[1], pixel[2]});
            // For example, (200, 40, 40) has a spread of 160 and counts as saturated; (120, 120,
            // 100) has a spread of 20 and does not.
            ink.saturated += spread >= 96 ? 1 : 0;
        }
    }
    return ink;
}

std::optional<ColourInk> ColourInk::reference(const std::string& path, int points,
                                              char32_t codePoint) {
    const std::optional<OpenedFace> opened = openFace(path);
    if (!opened) {
        return std::nullopt;
    }
    FT_Face rawFace = opened->face.get();
    const std::optional<double> scale = sized(rawFace, points);
    // Strike glyphs already arrive as bitmaps, while outline glyphs are rendered here. Anything
    // other than a BGRA bitmap gives nothing.
    if (!scale || FT_Load_Char(rawFace, codePoint, FT_LOAD_COLOR | FT_LOAD_TARGET_LIGHT) != 0 ||
        (rawFace->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
         FT_Render_Glyph(rawFace->glyph, FT_RENDER_MODE_NORMAL) != 0) ||
        rawFace->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = rawFace->glyph->bitmap;
    ColourInk ink;
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        for (unsigned int column = 0; column < bitmap.width; ++column) {
            // Each row starts `pitch` bytes after the previous one, and each pixel is four bytes
            // in B, G, R, A order. Every pixel's colour is summed, but only pixels with non-zero
            // alpha widen the box.
            const unsigned char* bgra = bitmap.buffer + row * bitmap.pitch + column * 4;
            ink.blue += bgra[0];
            ink.green += bgra[1];
            ink.red += bgra[2];
            if (bgra[3] != 0) {
                ink.box.add(static_cast<int>(column), static_cast<int>(row));
            }
        }
    }
    // Pixel counts grow with area, so the sums are scaled by the factor squared. For example,
    // 0.147 squared is about 0.0216.
    const double area = *scale * *scale;
    ink.red *= area;
    ink.green *= area;
    ink.blue *= area;
    const int inked = ink.box.bottom - ink.box.top + 1;
    // Only the ink height survives, scaled and rounded. For example, 100 inked rows times 0.147
    // gives 14.7, which rounds to 15, so the last row is 14.
    ink.box = {0, 0, 0, static_cast<int>(std::lround(inked * *scale)) - 1};
    return ink;
}

} // namespace OmbrixTest
