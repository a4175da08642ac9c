/*
 * Encodes RGBA pixels as a BMP in one byte buffer. The header fields are written through
 * putLittle. Then comes each row, bottom first, either as 24-bit B, G, R or as 32-bit words whose
 * channels placed shifts into the masks' positions. The finished buffer goes to writeFile.
 */
#include "support/files/BmpFile.hpp"

#include "support/files/FileContents.hpp"

#include <stdexcept>

namespace OmbrixTest {
namespace {

// Low byte first, `bytes` of them; higher bits are dropped.
void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Places an 8-bit channel value where `mask` (eight contiguous bits) says.
std::uint32_t placed(std::uint8_t value, std::uint32_t mask) {
    // The mask must have a set bit; its lowest one gives the shift, so mask 0x0000FF00 moves the
    // value up 8 bits.
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    return std::uint32_t{value} << shift;
}

} // namespace

void writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::optional<BmpMasks>& masks) {
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument("pixel count does not match the image size");
    }
    const std::uint32_t headerSize = masks ? 108 : 40;
    const std::uint32_t bitsPerPixel = masks ? 32 : 24;
    // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits is 9 bytes, stored as 12;
    // 32-bit rows never need padding.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * bitsPerPixel / 8 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);

    std::vector<std::uint8_t> file = {'B', 'M'};
    // File size, then the two reserved words as one zero, then where the pixels start.
    putLittle(file, 14 + headerSize + imageBytes, 4);
    putLittle(file, 0, 4);
    putLittle(file, 14 + headerSize, 4);
    putLittle(file, headerSize, 4);
    putLittle(file, static_cast<std::uint32_t>(width), 4);
    putLittle(file, static_cast<std::uint32_t>(height), 4);
    putLittle(file, 1, 2);
    putLittle(file, bitsPerPixel, 2);
    putLittle(file, masks ? 3 : 0, 4); // BI_BITFIELDS or BI_RGB
    for (const std::uint32_t field : {imageBytes, 2835u, 2835u, 0u, 0u}) {
        putLittle(file, field, 4);
    }
    if (masks) {
        for (const std::uint32_t mask : {masks->red, masks->green, masks->blue, masks->alpha}) {
            putLittle(file, mask, 4);
        }
        // 14 + 40 + 16 bytes have been written so far; the resize fills the rest of the 108-byte
        // header with zeros.
        file.resize(14 + headerSize); // colour space, end points and gammas all zero
    }
    // Bottom-up, so the last rgba row is written first.
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = file.size();
        for (int x = 0; x < width; ++x) {
            const auto* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            if (masks) {
                putLittle(file,
                          placed(pixel[0], masks->red) | placed(pixel[1], masks->green) |
                              placed(pixel[2], masks->blue) | placed(pixel[3], masks->alpha),
                          4);
            } else {
                file.insert(file.end(), {pixel[2], pixel[1], pixel[0]});
            }
        }
        // Pads the row with zeros up to rowBytes.
        file.resize(rowStart + rowBytes);
    }
    writeFile(path, file);
}

} // namespace OmbrixTest
