/*
 * Builds a BDF font as text. glyph formats one STARTCHAR to ENDCHAR block whose bitmap rows come
 * from hexRow. writeBdfFont puts two such blocks under a fixed font header and writes the result
 * through writeFile.
 */
#include "support/files/BdfFontFile.hpp"

#include "support/files/FileContents.hpp"

#include <cstdio>

namespace OmbrixTest {
namespace {

// One row of a BDF bitmap: the pixels packed eight to a byte, first pixel in the top bit.
std::string hexRow(const std::string& pixels) {
    std::string hex;
    for (std::size_t start = 0; start < pixels.size(); start += 8) {
        unsigned byte = 0;
        for (std::size_t bit = 0; bit < 8; ++bit) {
            const std::size_t at = start + bit;
            // Pixels past the row's end count as clear, so the 10-pixel row "##########" gives FF
            // then C0.
            byte = byte << 1 | (at < pixels.size() && pixels[at] == '#' ? 1u : 0u);
        }
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex + "\n";
}

std::string glyph(const std::string& name, int code, int advance,
                  const std::vector<std::string>& rows, int left, int bottom) {
    // The BBX width is taken from the first row and the height from the row count, so rows must be
    // non-empty and all of one width.
    std::string text = "STARTCHAR " + name + "\nENCODING " + std::to_string(code) +
                       "\nSWIDTH 625 0\nDWIDTH " + std::to_string(advance) + " 0\nBBX " +
                       std::to_string(rows.front().size()) + " " + std::to_string(rows.size()) +
                       " " + std::to_string(left) + " " + std::to_string(bottom) + "\nBITMAP\n";
    for (const std::string& row : rows) {
        text += hexRow(row);
    }
    return text + "ENDCHAR\n";
}

} // namespace

// Ten pixels wide, so each row takes two bytes; the third row packs to AA 80.
const std::vector<std::string> bdfGlyphRows = {"##########", "#........#", "#.#.#.#.#."};

void writeBdfFont(const std::string& path) {
    // CHARS must match the number of glyph blocks that follow; the block glyph sits one pixel
    // right of the pen, with its lower row below the baseline.
    writeFile(path, "STARTFONT 2.1\n"
                    "FONT -ombrix-fixture-medium-r-normal--16-120-96-96-c-100-iso10646-1\n"
                    "SIZE 12 96 96\n"
                    "FONTBOUNDINGBOX 10 16 0 -4\n"
                    "STARTPROPERTIES 3\n"
                    "PIXEL_SIZE 16\n"
                    "FONT_ASCENT 12\n"
                    "FONT_DESCENT 4\n"
                    "ENDPROPERTIES\n"
                    "CHARS 2\n" +
                        glyph("block", 0, 12, {"###", "###"}, 1, -1) +
                        glyph("A", 'A', 11, bdfGlyphRows, 0, 0) + "ENDFONT\n");
}

} // namespace OmbrixTest
