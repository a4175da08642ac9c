/*
 * Presents a FreeType bitmap as packed 8-bit grey. It points straight at the source when that is
 * already packed; otherwise it points at its own converted copy, which it frees through the same
 * library handle.
 */
#include "engine/render/GreyBitmap.hpp"

#include FT_BITMAP_H

#include <cstddef>

namespace Ombrix::detail {
namespace {

// A padded or bottom-up pitch (negative) fails this, as does any mode but grey.
bool packedGrey(const FT_Bitmap& bitmap) {
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
           bitmap.pitch == static_cast<int>(bitmap.width);
}

} // namespace

GreyBitmap::GreyBitmap(FT_Library library, const FT_Bitmap& source) : library(library) {
    FT_Bitmap_Init(&converted);
    // If conversion fails, the view falls back to the source, and usable() then reports false. An
    // alignment of 1 gives rows of exactly `width` bytes.
    if (packedGrey(source) || FT_Bitmap_Convert(library, &source, &converted, 1) != 0) {
        view = &source;
        return;
    }
    view = &converted;
    // Conversions from fewer grey levels keep their level numbers: stretch them to 0-255.
    if (converted.num_grays > 1 && converted.num_grays != 256) {
        const std::size_t bytes = static_cast<std::size_t>(converted.rows) * converted.width;
        for (std::size_t i = 0; i < bytes; ++i) {
            converted.buffer[i] =
                static_cast<unsigned char>(converted.buffer[i] * 255 / (converted.num_grays - 1));
        }
    }
}

GreyBitmap::~GreyBitmap() {
    FT_Bitmap_Done(library, &converted);
}

bool GreyBitmap::usable() const {
    return packedGrey(*view);
}

} // namespace Ombrix::detail
