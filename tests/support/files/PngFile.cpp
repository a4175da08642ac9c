/*
 * Builds PNG files in memory and writes them with writeFile. pngBytes lays out the signature, then
 * IHDR, an optional PLTE, tRNS and tEXt, one zlib-compressed IDAT and IEND. Each chunk is framed
 * by putChunk with its length and CRC. writePng and writeColourKeyedPng differ only in whether a
 * tRNS chunk goes in. writeCutPng builds a complete 2 x 2 file, then truncates it inside or after
 * its tEXt chunk so that a decoder meets a short file.
 */
#include "support/files/PngFile.hpp"

#include "support/files/FileContents.hpp"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace OmbrixTest {
namespace {

// Big-endian, most significant byte first, as PNG stores every multi-byte number: 0x0000002A
// becomes 00 00 00 2A.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk is its data length, its four-letter type, the data, and a CRC-32 over type and data but
// not the length, which is why type and data are first joined in body.
void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

} // namespace

// The final return 0 is reached only for a value outside the enum; pngBytes then expects no sample
// bytes per row.
int samplesPerPixel(PngColour colour) {
    switch (colour) {
    case PngColour::Grey:
    case PngColour::Palette:
        return 1;
    case PngColour::GreyAlpha:
        return 2;
    case PngColour::Rgb:
        return 3;
    case PngColour::Rgba:
        return 4;
    }
    return 0;
}

namespace {

std::vector<std::uint8_t> pngBytes(int width, int height, PngColour colour,
                                   const std::vector<std::uint8_t>& samples,
                                   const std::vector<std::uint8_t>& palette, int bitDepth,
                                   const std::string& comment,
                                   const std::vector<std::uint8_t>& transparency = {}) {
    // Bytes per row without the filter byte. bitDepth / 8 is 1 at 8 bits and 2 at 16, so a 3-pixel
    // RGB row at 16 bits takes 3 * 3 * 2 = 18 bytes; depths under 8 give 0.
    const auto rowBytes =
        static_cast<std::size_t>(width) * samplesPerPixel(colour) * (bitDepth / 8);
    // Rejects both short and long sample buffers before any is read, so the row copies below stay
    // inside samples.
    if (samples.size() != rowBytes * height) {
        throw std::invalid_argument("sample count does not match the image size");
    }
    // Every row gets filter type 0 (none).
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);
        const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(rowBytes * row);
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound is zlib's worst-case output size, so compress has room; the buffer is then
    // shrunk to the size compress reports back through packedSize.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // Depth and colour type, then compression method, filter method and interlace, all 0: deflate,
    // adaptive filtering, no interlace.
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth),
                                 static_cast<std::uint8_t>(colour), 0, 0, 0});

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(file, "IHDR", header);
    // PLTE must precede IDAT; for Palette images it is written even when palette is empty.
    if (colour == PngColour::Palette) {
        putChunk(file, "PLTE", palette);
    }
    // tRNS sits after PLTE and before IDAT, the order PNG requires.
    if (!transparency.empty()) {
        putChunk(file, "tRNS", transparency);
    }
    if (!comment.empty()) {
        // A tEXt chunk is a keyword, a zero byte, then the text with no terminator.
        std::vector<std::uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
        text.insert(text.end(), comment.begin(), comment.end());
        putChunk(file, "tEXt", text);
    }
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});
    return file;
}

} // namespace

void writePng(const std::string& path, int width, int height, PngColour colour,
              const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& palette,
              int bitDepth, const std::string& comment) {
    writeFile(path, pngBytes(width, height, colour, samples, palette, bitDepth, comment));
}

void writeColourKeyedPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& samples,
                         const std::array<std::uint16_t, 3>& key, int bitDepth) {
    // Each key sample is split high byte first, so {0x00FF, 0, 0x1234} becomes 00 FF 00 00 12 34.
    std::vector<std::uint8_t> transparency;
    for (const std::uint16_t sample : key) {
        transparency.insert(transparency.end(), {static_cast<std::uint8_t>(sample >> 8),
                                                 static_cast<std::uint8_t>(sample)});
    }
    writeFile(path,
              pngBytes(width, height, PngColour::Rgb, samples, {}, bitDepth, {}, transparency));
}

void writeCutPng(const std::string& path, PngCut cut) {
    std::vector<std::uint8_t> file = pngBytes(
        2, 2, PngColour::Rgb, std::vector<std::uint8_t>(12, 90), {}, 8, "cut short by a test");
    const std::string text = "tEXt";
    const auto type = std::search(file.begin(), file.end(), text.begin(), text.end());
    // With "Comment\0" (8 bytes) plus the 19-byte comment, the length is 27, so its three higher
    // bytes are zero and the byte just before the type holds all of it.
    const std::ptrdiff_t length = type[-1]; // the low byte of a short chunk's length
    // AfterText keeps the type, the 27 data bytes and the 4-byte CRC, ending right after the
    // chunk; the other cuts keep the type and only four data bytes, "Comm".
    file.erase(cut == PngCut::AfterText ? type + 4 + length + 4 : type + 8, file.end());
    if (cut == PngCut::InsideHugeText) {
        // Writes 0x40000000 big-endian into the length field before the type, so the chunk claims
        // far more data than the file holds.
        std::copy_n(std::vector<std::uint8_t>{0x40, 0, 0, 0}.begin(), 4, type - 4); // 1 GiB
    }
    writeFile(path, file);
}

} // namespace OmbrixTest
