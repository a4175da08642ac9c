/*
 * Assembles a minimal sfnt font in memory. Each helper builds one table's bytes, big-endian.
 * writeOpenTypeFont collects the tables in tag order, writes the offset table and directory,
 * appends the bodies padded to 4 bytes and writes the file. options.outlines picks either a CFF
 * table or glyf with loca. Glyph 0 is empty, glyph 1 is the square and glyph 2 is the stroke, and
 * cmap, hmtx, maxp and both outline forms count three glyphs in that order.
 */
#include "support/files/OpenTypeFontFile.hpp"

#include "support/files/FileContents.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace OmbrixTest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// High byte first; only the low 16 bits of `value` are kept.
void put16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, static_cast<int>(value >> 16));
    put16(out, static_cast<int>(value & 0xFFFF));
}

// A Type 2 charstring or DICT operand between -107 and 107, up to +-1131, or as a 16-bit
// integer.
void putNumber(Bytes& out, int value) {
    // Small values take one byte: 0 is stored as 139.
    if (value >= -107 && value <= 107) {
        out.push_back(static_cast<std::uint8_t>(value + 139));
    } else if (value >= 108 && value <= 1131) {
        // Two bytes, a lead of 247 to 250 then the remainder: 400 gives 248, 36.
        out.push_back(static_cast<std::uint8_t>((value - 108) / 256 + 247));
        out.push_back(static_cast<std::uint8_t>((value - 108) % 256));
    } else if (value <= -108 && value >= -1131) {
        // Negatives mirror this with leads 251 to 254: -400 gives 252, 36.
        out.push_back(static_cast<std::uint8_t>((-value - 108) / 256 + 251));
        out.push_back(static_cast<std::uint8_t>((-value - 108) % 256));
    } else if (value >= -32768 && value <= 32767) {
        // Byte 28, then the value as a big-endian 16-bit integer.
        out.push_back(28);
        put16(out, value & 0xFFFF);
    } else {
        throw std::invalid_argument("operand out of range");
    }
}

// A DICT operand in its fixed five-byte form, so that offsets can be computed up front.
void putLong(Bytes& out, std::uint32_t value) {
    // Byte 29 then four big-endian bytes, always five in all.
    out.push_back(29);
    put32(out, value);
}

// A CFF INDEX with one-byte offsets.
Bytes index(const std::vector<Bytes>& items) {
    // The count comes first; an empty INDEX is just those two bytes.
    Bytes out;
    put16(out, static_cast<int>(items.size()));
    if (items.empty()) {
        return out;
    }
    // With offSize 1 the first offset is 1 and each later one adds an item's size; the data plus
    // one must stay under 256 for one-byte offsets to hold.
    out.push_back(1);
    std::size_t offset = 1;
    out.push_back(static_cast<std::uint8_t>(offset));
    for (const Bytes& item : items) {
        offset += item.size();
        out.push_back(static_cast<std::uint8_t>(offset));
    }
    for (const Bytes& item : items) {
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

Bytes cffTable(int squareUnits) {
    constexpr std::uint8_t endchar = 14;
    constexpr std::uint8_t rlineto = 5;
    constexpr std::uint8_t rmoveto = 21;
    const Bytes notdef = {endchar};
    Bytes square;
    // A move to (100, 0) and three lines; the path closes itself back to its start. No width
    // operand comes first, so the Private DICT's defaultWidthX gives the advance.
    for (const auto& [dx, dy, op] :
         std::initializer_list<std::tuple<int, int, std::uint8_t>>{{100, 0, rmoveto},
                                                                   {squareUnits, 0, rlineto},
                                                                   {0, squareUnits, rlineto},
                                                                   {-squareUnits, 0, rlineto}}) {
        putNumber(square, dx);
        putNumber(square, dy);
        square.push_back(op);
    }
    square.push_back(endchar);
    // A stroke without area: its bitmap has rows but no columns, and so no buffer.
    Bytes stroke;
    putNumber(stroke, 0);
    putNumber(stroke, 0);
    stroke.push_back(rmoveto);
    putNumber(stroke, 0);
    putNumber(stroke, 400);
    stroke.push_back(rlineto);
    stroke.push_back(endchar);
    // Glyph numbers follow this INDEX order: 0 notdef, 1 square, 2 stroke.
    const Bytes charStrings = index({notdef, square, stroke});
    Bytes privateDict;
    putNumber(privateDict, 600); // defaultWidthX
    // 20 is the defaultWidthX operator, following its operand.
    privateDict.push_back(20);

    const Bytes header = {1, 0, 4, 4};
    const Bytes names = index({{'T', 'e', 's', 't'}});
    // Three five-byte putLong operands plus the one-byte operators 17 and 18 written below.
    constexpr std::size_t topDictSize = 5 + 1 + 5 + 5 + 1;
    // Count, offSize, two one-byte offsets and the DICT itself.
    const std::size_t topIndexSize = 2 + 1 + 2 + topDictSize;
    // names is 9 bytes, and the last two 2-byte terms are the empty String and Global Subr
    // INDEXes: 4 + 9 + 22 + 2 + 2 = 39.
    const std::size_t charStringsAt = header.size() + names.size() + topIndexSize + 2 + 2;
    const std::size_t privateAt = charStringsAt + charStrings.size();
    Bytes topDict;
    putLong(topDict, static_cast<std::uint32_t>(charStringsAt));
    // Operator 17 takes the CharStrings offset before it; 18 below takes the Private DICT's size,
    // then its offset.
    topDict.push_back(17);
    putLong(topDict, static_cast<std::uint32_t>(privateDict.size()));
    putLong(topDict, static_cast<std::uint32_t>(privateAt));
    topDict.push_back(18);

    Bytes out = header;
    for (const Bytes& part :
         {names, index({topDict}), index({}), index({}), charStrings, privateDict}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes headTable(int unitsPerEm) {
    Bytes out;
    // Table version and font revision, both 1.0 in 16.16 fixed point.
    put32(out, 0x00010000);
    put32(out, 0x00010000);
    put32(out, 0);          // checkSumAdjustment
    put32(out, 0x5F0F3CF5); // magic
    put16(out, 0x000B);     // flags
    put16(out, unitsPerEm);
    // Created and modified timestamps, 8 bytes each, all zero.
    out.insert(out.end(), 16, 0);
    // The bounding box stays the same whatever squareUnits is.
    for (const int bound : {0, 0, 600, 800}) {
        put16(out, bound);
    }
    // The fourth field, indexToLocFormat 0, selects loca's short form, which glyfAndLocaTables
    // writes.
    for (const int field : {0, 8, 2, 0, 0}) {
        put16(out, field);
    }
    return out;
}

Bytes hheaTable(int squareAdvance) {
    Bytes out;
    put32(out, 0x00010000);
    // Never below 600: a square advance of 300 still reports 600.
    const int widest = std::max(600, squareAdvance);
    // The last field, 3, is the number of horizontal metrics, one for each glyph in hmtx.
    for (const int field : {800, -200 & 0xFFFF, 0, widest, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 3}) {
        put16(out, field);
    }
    return out;
}

Bytes hmtxTable(int squareAdvance) {
    Bytes out;
    // Advance and left side bearing per glyph: notdef 0 and 0, the square squareAdvance and 100,
    // the stroke 200 and 0.
    for (const int field : {0, 0, squareAdvance, 100, 200, 0}) {
        put16(out, field);
    }
    return out;
}

// Version 0.5 for CFF outlines; 1.0, with the limits the glyphs and the hinter need, for
// TrueType ones.
Bytes maxpTable(FontOutlines outlines) {
    Bytes out;
    if (outlines == FontOutlines::Cff) {
        // Version 0.5 holds only numGlyphs, here 3.
        put32(out, 0x00005000);
        put16(out, 3);
        return out;
    }
    put32(out, 0x00010000);
    // numGlyphs 3, at most 4 points and 1 contour in a glyph, no composites, and 2 zones.
    for (const int field : {3, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) {
        put16(out, field);
    }
    return out;
}

// A simple glyph of one contour through `points`, all on the curve, x and y stored as 16-bit
// deltas.
Bytes contour(const std::vector<std::pair<int, int>>& points) {
    Bytes out;
    // points must not be empty; the bounding box starts from the first point.
    int xMin = points[0].first;
    int yMin = points[0].second;
    int xMax = xMin;
    int yMax = yMin;
    for (const auto& [x, y] : points) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    // One contour, the box, the last point's index as its end, and no instructions.
    for (const int field : {1, xMin, yMin, xMax, yMax, static_cast<int>(points.size()) - 1, 0}) {
        put16(out, field & 0xFFFF);
    }
    // Flag 0x01 alone means on the curve with full 16-bit coordinates, with no short or repeated
    // forms.
    out.insert(out.end(), points.size(), 0x01); // on the curve
    for (const bool vertical : {false, true}) {
        int previous = 0;
        for (const auto& [x, y] : points) {
            const int value = vertical ? y : x;
            // Deltas from the previous point, starting at 0: x values 100, 100, 500, 500 of a
            // 400-unit square become 100, 0, 400, 0.
            put16(out, (value - previous) & 0xFFFF);
            previous = value;
        }
    }
    // Padding to 4 bytes keeps every glyph offset even, as the halved short loca needs.
    out.resize((out.size() + 3) / 4 * 4, 0);
    return out;
}

// The glyphs as TrueType contours, clockwise, and their offsets in loca's short form (halved).
std::pair<Bytes, Bytes> glyfAndLocaTables(int squareUnits) {
    const int right = 100 + squareUnits;
    const std::vector<Bytes> glyphs = {
        {},
        contour({{100, 0}, {100, squareUnits}, {right, squareUnits}, {right, 0}}),
        contour({{0, 0}, {0, 400}}),
    };
    Bytes glyf;
    Bytes loca;
    for (const Bytes& glyph : glyphs) {
        // Offsets are halved; glyph 0 is empty, so it and glyph 1 both start at 0.
        put16(loca, static_cast<int>(glyf.size() / 2));
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
    }
    // The final entry marks the end of the last glyph, so each glyph's length is the next offset
    // minus its own.
    put16(loca, static_cast<int>(glyf.size() / 2));
    return {glyf, loca};
}

// One subtable mapping the square's character to glyph 1 and the stroke's to glyph 2: format 4
// under Windows Unicode BMP or Windows symbol (the codes moved to U+F0xx), or format 0 under
// Macintosh Roman.
Bytes cmapTable(const OpenTypeFontOptions& options) {
    Bytes out;
    const bool mac = options.map == FontCharacterMap::MacRoman;
    const int encoding = options.map == FontCharacterMap::Unicode ? 1 : 0;
    for (const int field : {0, 1, mac ? 1 : 3, encoding}) {
        put16(out, field);
    }
    // The subtable begins 12 bytes in, after the four 16-bit fields and this offset.
    put32(out, 12);
    if (mac) {
        // Format 0, length 6 + 256, language 0.
        for (const int field : {0, 262, 0}) {
            put16(out, field);
        }
        Bytes glyphs(256, 0);
        // Only the low byte of each code is used, so codes here are taken modulo 256.
        glyphs[options.square & 0xFF] = 1;
        glyphs[options.stroke & 0xFF] = 2;
        out.insert(out.end(), glyphs.begin(), glyphs.end());
        return out;
    }
    const int base = options.map == FontCharacterMap::Symbol ? 0xF000 : 0;
    // Segments go in code order, the 0xFFFF one last.
    std::vector<std::pair<int, int>> segments = {{base + options.square, 1},
                                                 {base + options.stroke, 2}};
    // Sorted by code, since end and start codes must rise; the 0xFFFF segment is added last.
    std::sort(segments.begin(), segments.end());
    // Format 4, length 40 and language 0, then segCountX2 6 for three segments and the three
    // search fields.
    for (const int field : {4, 40, 0, 6, 4, 1, 2}) {
        put16(out, field);
    }
    // Each segment covers a single code, so its end and start codes are the same.
    for (const auto& [code, glyph] : segments) { // end codes
        put16(out, code);
    }
    put16(out, 0xFFFF);
    put16(out, 0);                               // pad
    for (const auto& [code, glyph] : segments) { // start codes
        put16(out, code);
    }
    put16(out, 0xFFFF);
    for (const auto& [code, glyph] : segments) { // deltas
        // The delta is taken modulo 65536: 'A', code 65, to glyph 1 stores 1 - 65 as 0xFFC0.
        put16(out, (glyph - code) & 0xFFFF);
    }
    // The 0xFFFF segment's delta 1 maps it to glyph 0 modulo 65536; every range offset is 0, so
    // glyphs come from the deltas alone.
    for (const int field : {1, 0, 0, 0}) { // the last delta, range offsets
        put16(out, field);
    }
    return out;
}

} // namespace

void writeOpenTypeFont(const std::string& path, const OpenTypeFontOptions& options) {
    // glyf and loca are built either way but added only for TrueType outlines.
    const bool cff = options.outlines == FontOutlines::Cff;
    const auto [glyf, loca] = glyfAndLocaTables(options.squareUnits);
    // Table records go in tag order.
    std::vector<std::pair<const char*, Bytes>> tables;
    // Tags compare as ASCII, so "CFF " sorts before the lowercase tags, and the pushes below
    // follow that order.
    if (cff) {
        tables.emplace_back("CFF ", cffTable(options.squareUnits));
    }
    if (options.map != FontCharacterMap::None) {
        tables.emplace_back("cmap", cmapTable(options));
    }
    if (!cff) {
        tables.emplace_back("glyf", glyf);
    }
    tables.emplace_back("head", headTable(options.unitsPerEm));
    tables.emplace_back("hhea", hheaTable(options.squareAdvance));
    tables.emplace_back("hmtx", hmtxTable(options.squareAdvance));
    if (!cff) {
        tables.emplace_back("loca", loca);
    }
    tables.emplace_back("maxp", maxpTable(options.outlines));
    Bytes font;
    // The sfnt version: 'OTTO' for CFF outlines, 1.0 for TrueType.
    put32(font, cff ? 0x4F54544F : 0x00010000); // 'OTTO' or TrueType
    for (const int field : {static_cast<int>(tables.size()), 64, 2, 32}) {
        put16(font, field);
    }
    // Bodies start after the 12-byte offset table and a 16-byte record per table: 108 for six
    // tables.
    std::size_t offset = 12 + 16 * tables.size();
    Bytes bodies;
    for (const auto& [tag, body] : tables) {
        font.insert(font.end(), tag, tag + 4);
        put32(font, 0); // checksums are not verified
        put32(font, static_cast<std::uint32_t>(offset));
        put32(font, static_cast<std::uint32_t>(body.size()));
        bodies.insert(bodies.end(), body.begin(), body.end());
        // Each body is padded to 4 bytes so the next table starts aligned, while the record keeps
        // the unpadded length.
        bodies.resize((bodies.size() + 3) / 4 * 4, 0);
        offset = 12 + 16 * tables.size() + bodies.size();
    }
    font.insert(font.end(), bodies.begin(), bodies.end());

    writeFile(path, font);
}

} // namespace OmbrixTest
