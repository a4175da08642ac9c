/*
 * Lays out a one-image ICO or CUR file in a byte buffer. It holds the directory and its single
 * entry, a BITMAPINFOHEADER, the 32-bit pixels bottom row first, then the 1-bit AND mask. All of
 * it goes out through writeFile, and rgba must hold width × height × 4 bytes.
 */
#include "support/files/IconFile.hpp"

#include "support/files/FileContents.hpp"

#include <cstddef>

namespace OmbrixTest {

void writeIcon(const std::string& path, IconType type, int width, int height,
               const std::vector<std::uint8_t>& rgba, bool alpha) {
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // One mask bit per pixel, with rows rounded up to whole 32-bit words: width 20 takes 4 bytes,
    // width 33 takes 8.
    const std::uint32_t maskRow = (w + 31) / 32 * 4;
    // Header, pixels and mask together: 16 × 16 gives 40 + 1024 + 64 = 1128.
    const std::uint32_t imageBytes = 40 + w * h * 4 + maskRow * h;
    std::vector<std::uint8_t> out;
    putLittle16(out, 0);
    putLittle16(out, static_cast<std::uint32_t>(type));
    // Reserved 0, the type and one image; in the entry that follows, width and height are taken
    // modulo 256, so 256 is stored as 0.
    putLittle16(out, 1);
    // Width, height, colours (0: none, counted as 256), reserved; planes and bit count, which
    // a cursor's entry holds its hot spot in instead; size and offset of the image.
    out.insert(out.end(),
               {static_cast<std::uint8_t>(w % 256), static_cast<std::uint8_t>(h % 256), 0, 0});
    putLittle16(out, type == IconType::Icon ? 1 : 0);
    putLittle16(out, type == IconType::Icon ? 32 : 0);
    putLittle32(out, imageBytes);
    // The image starts after the 6-byte directory and the 16-byte entry.
    putLittle32(out, 22);
    // BITMAPINFOHEADER: the height counts the mask's rows too.
    for (const std::uint32_t field : {40U, w, 2 * h}) {
        putLittle32(out, field);
    }
    putLittle16(out, 1);
    putLittle16(out, 32);
    for (const std::uint32_t field : {0U, w * h * 4 + maskRow * h, 0U, 0U, 0U, 0U}) {
        putLittle32(out, field);
    }
    // Counting down with `row-- > 0` visits h - 1 to 0 without the unsigned index wrapping.
    for (std::uint32_t row = h; row-- > 0;) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* pixel = &rgba[(std::size_t{row} * w + x) * 4];
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0],
                                   alpha ? pixel[3] : static_cast<std::uint8_t>(0)});
        }
    }
    for (std::uint32_t row = h; row-- > 0;) {
        std::vector<std::uint8_t> bits(maskRow, 0);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (rgba[(std::size_t{row} * w + x) * 4 + 3] == 0) {
                // Most significant bit first; set bits mark the pixels whose alpha is 0 as
                // transparent.
                bits[x / 8] = static_cast<std::uint8_t>(bits[x / 8] | 0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }
    writeFile(path, out);
}

} // namespace OmbrixTest
