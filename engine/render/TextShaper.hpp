#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Ombrix::detail {

class FontFace;

/// One glyph of a shaped line: which font of the chain draws it and where its origin lies
/// from the line's start on the baseline, in 26.6 pixels, y downwards. 64 bits: a long line of
/// large glyphs passes 2^31 in 26.6 (200,000 wide letters at 192 points do), while no line can
/// pass 2^63: HarfBuzz keeps under 2^30 glyphs of advances under 2^31 each.
struct ShapedGlyph {
    int font;
    unsigned int glyph;
    std::int64_t x;
    std::int64_t y;
};

/// A line in visual order, left to right, how far its pen moved (26.6 pixels) and how many
/// marks past TextShaper::maxMarks on one character it left out.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    std::int64_t advance = 0;
    std::size_t droppedMarks = 0;
};

/// What shaping has cost in the process so far: HarfBuzz shaping calls, the characters they
/// shaped (context left out), and the glyphs looked at to find what a fallback font replaces.
struct ShapingWork {
    std::uint64_t shapings = 0;
    std::uint64_t characters = 0;
    std::uint64_t fallbackLookups = 0;
};

/// Turns UTF-8 into shaped lines with a chain of fonts, the first one preferred:
/// - '\n' ends a line; invalid UTF-8 becomes U+FFFD;
/// - each line is split into runs of one bidi level (FriBidi, direction from the first strong
///   character) and one script, shaped by HarfBuzz and put in visual order;
/// - clusters the first font has no glyph for are shaped again with the next font of the
///   chain, and so on; what no font has shows the first font's missing-glyph box;
/// - a character keeps its first maxMarks marks (default-ignorable characters among them
///   count as marks) and the rest are left out.
class TextShaper {
public:
    /// Far more than text needs: Unicode's Stream-Safe Text Format allows 30 marks in a row,
    /// and HarfBuzz leaves runs of more than 32 unordered.
    static constexpr std::size_t maxMarks = 32;

    /// `chain` holds at least one face.
    [[nodiscard]] static std::vector<ShapedLine> shape(const std::vector<const FontFace*>& chain,
                                                       std::string_view utf8);
    /// One line of code points without '\n'.
    [[nodiscard]] static ShapedLine shapeLine(const std::vector<const FontFace*>& chain,
                                              std::vector<char32_t> text);
    /// For tests: work counts, which grow in step with the text shaped.
    [[nodiscard]] static ShapingWork getWork();
};

} // namespace Ombrix::detail
