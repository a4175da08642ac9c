/*
 * Converts a point size to the pixel height FreeType matches at 96 dpi, and lists a bitmap font's
 * fixed strikes as text.
 */
#include "engine/render/StrikeSizes.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Ombrix::detail {

long requestedPixels(int points) {
    // Points go to 26.6 units, then round to whole pixels: 9 points gives 55332 / 72 = 768, then
    // (768 + 32) / 64 = 12 px.
    return ((points * 64L * 96 + 36) / 72 + 32) / 64;
}

std::string strikeSizes(FT_Face face) {
    static const char* const quarters[] = {"", ".25", ".5", ".75"};
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const long pixels = (face->available_sizes[i].y_ppem + 32) / 64;
        sizes += (i == 0 ? "" : ", ") + std::to_string(pixels) + " px (" +
                 std::to_string(pixels * 3 / 4) + quarters[pixels % 4] + " pt)";
    }
    return sizes;
}

} // namespace Ombrix::detail
