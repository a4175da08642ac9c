#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Ombrix::detail {

/// A glyph bitmap as 8-bit grey coverage (0-255) in top-down rows of exactly `width` bytes, so
/// that copying never reads past it whatever layout FreeType delivered: mono strikes, 2- or
/// 4-bit grey, padded or bottom-up rows. A source already in that layout is used as it is and
/// must outlive this object.
class GreyBitmap {
public:
    GreyBitmap(FT_Library library, const FT_Bitmap& source);
    GreyBitmap(const GreyBitmap&) = delete;
    GreyBitmap& operator=(const GreyBitmap&) = delete;
    ~GreyBitmap();

    /// False when FreeType could not convert the source's layout.
    [[nodiscard]] bool usable() const;
    [[nodiscard]] const FT_Bitmap& bitmap() const { return *view; }

private:
    FT_Library library;
    FT_Bitmap converted;
    const FT_Bitmap* view = nullptr;
};

} // namespace Ombrix::detail
