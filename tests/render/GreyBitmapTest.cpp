/*
 * Checks that GreyBitmap turns FreeType bitmaps of every stored layout into packed, top-down 8-bit
 * grey rows. Each case builds an FT_Bitmap over a byte vector with bitmapOf and converts it with a
 * FreeType library handle from freeType. The result is read back row by row with rowsOf. A packed
 * 8-bit grey source is expected to come back with its own buffer, and an unknown pixel mode to
 * leave the result unusable.
 */
#include "engine/render/GreyBitmap.hpp"

#include "support/FreeTypeHandles.hpp"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

OmbrixTest::FreeTypeLibrary freeType() {
    FT_Library library = nullptr;
    // A failed start is recorded as a non-fatal failure, so the test still runs on, with a null
    // handle.
    if (FT_Init_FreeType(&library) != 0) {
        ADD_FAILURE() << "FreeType does not start";
    }
    return OmbrixTest::FreeTypeLibrary(library);
}

FT_Bitmap bitmapOf(Bytes& memory, unsigned char mode, unsigned width, unsigned rows, int pitch) {
    FT_Bitmap bitmap{};
    bitmap.pixel_mode = mode;
    bitmap.width = width;
    bitmap.rows = rows;
    bitmap.pitch = pitch;
    bitmap.num_grays = 256;
    // The bitmap only points into the caller's vector, which must stay alive and unresized while
    // the bitmap is read.
    bitmap.buffer = memory.data();
    return bitmap;
}

// The bitmap's rows from the top, `width` bytes each.
Bytes rowsOf(const FT_Bitmap& bitmap) {
    Bytes grey;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Stepping by pitch from the buffer start assumes a positive pitch; it is only used on
        // converted results, whose pitch the test expects to equal the width.
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        grey.insert(grey.end(), line, line + bitmap.width);
    }
    return grey;
}

TEST(GreyBitmap, EveryLayoutBecomesTopDownGreyRowsOfTheBitmapsWidth) {
    const auto library = freeType();
    const struct {
        const char* name;
        unsigned char mode;
        unsigned width;
        unsigned rows;
        int pitch;
        Bytes memory;
        Bytes grey;
    } cases[] = {
        {"mono, rows padded to 4 bytes",
         FT_PIXEL_MODE_MONO,
         10,
         2,
         4,
         {0xFF, 0xC0, 0xAA, 0xAA, 0x80, 0x40, 0x55, 0x55},
         {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, //
          255, 0,   0,   0,   0,   0,   0,   0,   0,   255}},
        {"mono, bottom row stored first",
         FT_PIXEL_MODE_MONO,
         3,
         2,
         -1,
         {0x20, 0xC0},
         {255, 255, 0, 0, 0, 255}},
        {"grey, rows longer than the width",
         FT_PIXEL_MODE_GRAY,
         3,
         2,
         4,
         {1, 2, 3, 99, 4, 5, 6, 99},
         {1, 2, 3, 4, 5, 6}},
        {"grey, bottom row stored first",
         FT_PIXEL_MODE_GRAY,
         2,
         3,
         -2,
         {5, 6, 3, 4, 1, 2},
         {1, 2, 3, 4, 5, 6}},
        {"2-bit grey", FT_PIXEL_MODE_GRAY2, 4, 1, 1, {0x1B}, {0, 85, 170, 255}},
        {"4-bit grey", FT_PIXEL_MODE_GRAY4, 3, 1, 2, {0x0F, 0x70}, {0, 255, 119}},
        {"packed grey", FT_PIXEL_MODE_GRAY, 3, 2, 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the cases are const and bitmapOf needs writable memory; the copy must
        // outlive the conversion below, whose source points into it.
        Bytes memory = c.memory;
        const FT_Bitmap source = bitmapOf(memory, c.mode, c.width, c.rows, c.pitch);
        const Ombrix::detail::GreyBitmap grey(library.get(), source);
        ASSERT_TRUE(grey.usable());
        const FT_Bitmap& result = grey.bitmap();
        EXPECT_EQ(result.pixel_mode, FT_PIXEL_MODE_GRAY);
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.rows, c.rows);
        // A pitch equal to the width means rows are packed with no padding and run downward from
        // the top.
        EXPECT_EQ(result.pitch, static_cast<int>(c.width));
        EXPECT_EQ(rowsOf(result), c.grey);
    }
}

TEST(GreyBitmap, PackedGreyIsUsedWithoutACopyAndAnUnknownLayoutIsUnusable) {
    const auto library = freeType();
    Bytes memory = {1, 2, 3, 4};
    const FT_Bitmap packed = bitmapOf(memory, FT_PIXEL_MODE_GRAY, 2, 2, 2);
    // Comparing buffer addresses shows that the packed source is read in place rather than copied.
    EXPECT_EQ(Ombrix::detail::GreyBitmap(library.get(), packed).bitmap().buffer, memory.data());

    // The same memory under FT_PIXEL_MODE_NONE must be refused rather than read.
    const FT_Bitmap unknown = bitmapOf(memory, FT_PIXEL_MODE_NONE, 2, 2, 2);
    EXPECT_FALSE(Ombrix::detail::GreyBitmap(library.get(), unknown).usable());
}

} // namespace
