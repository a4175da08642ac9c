/*
 * Writes a single-strip little-endian TIFF. An 8-byte header points at one directory at offset 8,
 * followed by eleven 12-byte entries, a four-value BitsPerSample array and the pixels exactly as
 * given. Every offset is computed up front from the fixed entry count, so the directory and these
 * offsets must change together.
 */
#include "support/files/TiffFile.hpp"

#include "support/files/FileContents.hpp"

#include <utility>

namespace OmbrixTest {

void writeTiff(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgba, TiffAlpha kind) {
    constexpr std::uint32_t shortType = 3;
    constexpr std::uint32_t longType = 4;
    struct Entry {
        std::uint32_t tag;
        std::uint32_t type;
        std::uint32_t count;
        std::uint32_t value;
    };
    // Must equal the number of directory entries, since the offsets below are derived from it.
    constexpr std::uint32_t entries = 11;
    // The header, the directory, then the four bits-per-sample values and the pixels.
    const std::uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    // The four 16-bit BitsPerSample values take 8 bytes: bitsAt is 8 + 2 + 132 + 4 = 146, so the
    // pixels start at 154.
    const std::uint32_t pixelsAt = bitsAt + 8;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // BitsPerSample has four values, too many for the 4-byte field, so its value is the offset
    // bitsAt where they follow the directory. Tags are in ascending order, as TIFF requires.
    const Entry directory[entries] = {
        {256, shortType, 1, w},                                // ImageWidth
        {257, shortType, 1, h},                                // ImageLength
        {258, shortType, 4, bitsAt},                           // BitsPerSample
        {259, shortType, 1, 1},                                // Compression: none
        {262, shortType, 1, 2},                                // PhotometricInterpretation: RGB
        {273, longType, 1, pixelsAt},                          // StripOffsets
        {277, shortType, 1, 4},                                // SamplesPerPixel
        {278, shortType, 1, h},                                // RowsPerStrip
        {279, longType, 1, w * h * 4},                         // StripByteCounts
        {284, shortType, 1, 1},                                // PlanarConfiguration: contiguous
        {338, shortType, 1, static_cast<std::uint32_t>(kind)}, // ExtraSamples
    };
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    // Offset of the first directory, right after the header.
    putLittle32(out, 8);
    putLittle16(out, entries);
    for (const Entry& entry : directory) {
        putLittle16(out, entry.tag);
        putLittle16(out, entry.type);
        putLittle32(out, entry.count);
        // A SHORT value sits in the first two bytes of the field.
        if (entry.type == shortType && entry.count == 1) {
            putLittle16(out, entry.value);
            putLittle16(out, 0);
        } else {
            // LONG values and the BitsPerSample offset, whose count is 4, fill the whole 32-bit
            // field; count-one SHORTs were padded with two zero bytes instead.
            putLittle32(out, entry.value);
        }
    }
    putLittle32(out, 0); // no next directory
    for (int sample = 0; sample < 4; ++sample) {
        putLittle16(out, 8);
    }
    out.insert(out.end(), rgba.begin(), rgba.end());
    writeFile(path, out);
}

} // namespace OmbrixTest
