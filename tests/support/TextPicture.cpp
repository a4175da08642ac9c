/*
 * Builds the expected grey picture of text. It shapes the text with the engine's font, rasterises
 * each shaped glyph with the face it names in the font's chain, and composites the bitmaps into a
 * 0 to 255 grey buffer. Several draw calls add to the same buffer, which maxDifference and
 * inkedPixels only read.
 */
#include "support/TextPicture.hpp"

#include "engine/render/FontAccess.hpp"
#include "engine/render/FontFace.hpp"
#include <Ombrix/render/Font.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace OmbrixTest {
namespace {

std::int64_t pixels(std::int64_t fixed) {
    // Turns 26.6 fixed point into whole pixels, rounding halves up: 96 gives 2, -32 gives 0 and
    // -33 gives -1.
    return static_cast<std::int64_t>(std::floor((static_cast<double>(fixed) + 32.0) / 64.0));
}

} // namespace

TextPicture::TextPicture(int width, int height)
    : width(width), height(height), grey(static_cast<std::size_t>(width) * height, 0.0f) {}

void TextPicture::draw(const Ombrix::Font& font, int x, int y, const std::string& text) {
    using Ombrix::detail::FontAccess;
    const auto faces = FontAccess::chain(font);
    int baseline = y;
    for (const auto& line : FontAccess::shape(font, text)) {
        for (const auto& glyph : line.glyphs) {
            // glyph.font indexes the chain from FontAccess::chain, so each glyph is rasterised by
            // the face that shaped it.
            const auto bitmap = faces[static_cast<std::size_t>(glyph.font)]->rasterise(
                glyph.glyph, faces[static_cast<std::size_t>(glyph.font)]->getMaxExtent());
            if (!bitmap) {
                continue;
            }
            const std::int64_t left = x + pixels(glyph.x) + bitmap->left;
            const std::int64_t top = baseline + pixels(glyph.y) - bitmap->top;
            for (int row = 0; row < bitmap->rows; ++row) {
                for (int column = 0; column < bitmap->width; ++column) {
                    const std::int64_t px = left + column;
                    const std::int64_t py = top + row;
                    // Clipping is per pixel, so a glyph partly outside the picture still draws its
                    // visible part.
                    if (px < 0 || py < 0 || px >= width || py >= height) {
                        continue;
                    }
                    const float alpha =
                        bitmap->coverage[static_cast<std::size_t>(row) * bitmap->width + column] /
                        255.0f;
                    float& pixel = grey[static_cast<std::size_t>(py * width + px)];
                    // Source-over with white at 255: coverage 128 over black gives about 128.
                    pixel = 255.0f * alpha + pixel * (1.0f - alpha);
                }
            }
        }
        // Each shaped line moves the baseline down by the font's line height.
        baseline += font.getLineHeight();
    }
}

float TextPicture::maxDifference(const Frame& frame) const {
    float worst = 0.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the red channel is compared, over this picture's own width and height.
            worst = std::max(worst, std::abs(static_cast<float>(frame.at(x, y)[0]) -
                                             grey[static_cast<std::size_t>(y) * width + x]));
        }
    }
    return worst;
}

int TextPicture::inkedPixels() const {
    // Half covered means a level of 128 or more out of 255.
    return static_cast<int>(
        std::count_if(grey.begin(), grey.end(), [](float level) { return level >= 128.0f; }));
}

} // namespace OmbrixTest
