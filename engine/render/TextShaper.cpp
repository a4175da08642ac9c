#include "engine/render/TextShaper.hpp"

#include "engine/render/FontFace.hpp"
#include "engine/render/Utf8.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Ombrix::detail {
namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using BufferPtr = std::unique_ptr<hb_buffer_t, BufferDeleter>;

/// Code points [start, end) of a line: one bidi level, one script.
struct Run {
    std::size_t start;
    std::size_t end;
    FriBidiLevel level;
    hb_script_t script;
    std::size_t index; // in logical order
};

/// A glyph as HarfBuzz placed it, before pen positions are summed.
struct Piece {
    int font;
    unsigned int glyph;
    unsigned int cluster;
    hb_position_t advance;
    hb_position_t xOffset;
    hb_position_t yOffset;
};

// Atomic: fonts may measure text on any thread.
struct Counters {
    std::atomic<std::uint64_t> shapings{0};
    std::atomic<std::uint64_t> characters{0};
    std::atomic<std::uint64_t> fallbackLookups{0};
};
Counters work;

bool neutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// The script of each code point; punctuation, spaces and marks take the script before them
// (or, at the start, the first one after them), so that they shape with their words.
std::vector<hb_script_t> scriptsOf(const std::vector<char32_t>& text) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_INVALID);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, text[i]);
        if (!neutralScript(script)) {
            last = script;
        }
        scripts[i] = last;
    }
    const auto first = std::find_if(scripts.begin(), scripts.end(),
                                    [](hb_script_t script) { return script != HB_SCRIPT_INVALID; });
    std::fill(scripts.begin(), first, first == scripts.end() ? HB_SCRIPT_COMMON : *first);
    return scripts;
}

// The embedding level of each code point; all 0 when nothing in the line is right to left.
std::vector<FriBidiLevel> levelsOf(const std::vector<char32_t>& text) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    if (std::none_of(types.begin(), types.end(),
                     [](FriBidiCharType type) { return FRIBIDI_IS_RTL(type); })) {
        return levels;
    }
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        return levels;
    }
    // Rule L1: white space at the end of the line goes back to the paragraph's level.
    for (std::size_t i = text.size(); i > 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i - 1]); --i) {
        levels[i - 1] = FRIBIDI_DIR_TO_LEVEL(base);
    }
    return levels;
}

// Marks, and the default-ignorable characters that HarfBuzz skips with them while it looks
// back for the base a mark attaches to.
bool attachesToBase(hb_unicode_funcs_t* unicode, char32_t c) {
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return true;
    default:
        return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 ||
               (c >= 0x2060 && c <= 0x206F) || (c >= 0xFFF0 && c <= 0xFFF8) ||
               (c >= 0xE0000 && c <= 0xE0FFF);
    }
}

// Keeps the first maxMarks of each run of marks and returns how many it dropped: HarfBuzz up
// to 6.0 looks back over every mark before a mark for its base, so that its time grows with
// the square of the run (CVE-2023-25193).
std::size_t dropExcessMarks(std::vector<char32_t>& text) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::size_t kept = 0;
    std::size_t marks = 0;
    for (const char32_t c : text) {
        marks = attachesToBase(unicode, c) ? marks + 1 : 0;
        if (marks <= TextShaper::maxMarks) {
            text[kept++] = c;
        }
    }
    const std::size_t dropped = text.size() - kept;
    text.resize(kept);
    return dropped;
}

std::vector<Run> runsOf(const std::vector<char32_t>& text) {
    const std::vector<hb_script_t> scripts = scriptsOf(text);
    const std::vector<FriBidiLevel> levels = levelsOf(text);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i] || runs.back().script != scripts[i]) {
            runs.push_back({i, i, levels[i], scripts[i], runs.size()});
        }
        runs.back().end = i + 1;
    }
    return runs;
}

// Rule L2: from the highest level down to the lowest odd one, reverse every sequence of runs
// at that level or higher.
void reorder(std::vector<Run>& runs) {
    if (runs.empty()) {
        return;
    }
    int highest = 0;
    int lowestOdd = FRIBIDI_BIDI_MAX_RESOLVED_LEVELS;
    for (const Run& run : runs) {
        highest = std::max<int>(highest, run.level);
        if (run.level % 2 == 1) {
            lowestOdd = std::min<int>(lowestOdd, run.level);
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        auto from = runs.begin();
        while (from != runs.end()) {
            from =
                std::find_if(from, runs.end(), [&](const Run& run) { return run.level >= level; });
            const auto to =
                std::find_if(from, runs.end(), [&](const Run& run) { return run.level < level; });
            std::reverse(from, to);
            from = to;
        }
    }
}

std::vector<Piece> shapeWith(const std::vector<const FontFace*>& chain, int font,
                             const std::vector<char32_t>& text, std::size_t start, std::size_t end,
                             const Run& run) {
    BufferPtr buffer(hb_buffer_create());
    // The whole line goes in as context, so that letters join across the run's edges.
    hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned int>(start),
                        static_cast<int>(end - start));
    hb_buffer_set_direction(buffer.get(), run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), run.script);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(chain[static_cast<std::size_t>(font)]->getShaper(), buffer.get(), nullptr, 0);
    ++work.shapings;
    work.characters += end - start;

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
    std::vector<Piece> pieces;
    pieces.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        pieces.push_back({font, infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                          positions[i].x_offset, positions[i].y_offset});
    }
    return pieces;
}

// Shapes [start, end) with font `font`, and the clusters it has no glyph for with the fonts
// after it. Clusters run monotonically through the glyphs, so the glyphs of consecutive
// missing clusters lie side by side and are replaced as one piece.
std::vector<Piece> shapeFallingBack(const std::vector<const FontFace*>& chain, int font,
                                    const std::vector<char32_t>& text, std::size_t start,
                                    std::size_t end, const Run& run) {
    std::vector<Piece> pieces = shapeWith(chain, font, text, start, end, run);
    if (static_cast<std::size_t>(font) + 1 == chain.size()) {
        return pieces;
    }
    // Clusters are indices into `text`, within [start, end): one flag each, so that telling
    // whether a glyph's cluster is missing costs the same however many are.
    std::vector<unsigned int> clusters;
    std::vector<bool> missing(end - start, false);
    bool anyMissing = false;
    for (const Piece& piece : pieces) {
        clusters.push_back(piece.cluster);
        if (piece.glyph == 0 && piece.cluster - start < missing.size()) {
            missing[piece.cluster - start] = true;
            anyMissing = true;
        }
    }
    std::uint64_t lookups = pieces.size();
    if (!anyMissing) {
        work.fallbackLookups += lookups;
        return pieces;
    }
    std::sort(clusters.begin(), clusters.end());
    clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
    const auto isMissing = [&](unsigned int cluster) {
        ++lookups;
        return cluster - start < missing.size() && missing[cluster - start];
    };
    const auto clusterEnd = [&](unsigned int cluster) {
        const auto next = std::upper_bound(clusters.begin(), clusters.end(), cluster);
        return next == clusters.end() ? end : static_cast<std::size_t>(*next);
    };

    std::vector<Piece> result;
    result.reserve(pieces.size());
    std::size_t i = 0;
    while (i < pieces.size()) {
        if (!isMissing(pieces[i].cluster)) {
            result.push_back(pieces[i++]);
            continue;
        }
        unsigned int low = pieces[i].cluster;
        unsigned int high = pieces[i].cluster;
        while (i < pieces.size() && isMissing(pieces[i].cluster)) {
            low = std::min(low, pieces[i].cluster);
            high = std::max(high, pieces[i].cluster);
            ++i;
        }
        const std::vector<Piece> replaced =
            shapeFallingBack(chain, font + 1, text, low, clusterEnd(high), run);
        result.insert(result.end(), replaced.begin(), replaced.end());
    }
    work.fallbackLookups += lookups;
    return result;
}

} // namespace

std::vector<ShapedLine> TextShaper::shape(const std::vector<const FontFace*>& chain,
                                          std::string_view utf8) {
    std::vector<ShapedLine> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = utf8.find('\n', start);
        const std::string_view line =
            utf8.substr(start, newline == std::string_view::npos ? newline : newline - start);
        lines.push_back(shapeLine(chain, decodeUtf8(line)));
        if (newline == std::string_view::npos) {
            return lines;
        }
        start = newline + 1;
    }
}

ShapingWork TextShaper::getWork() {
    return {work.shapings, work.characters, work.fallbackLookups};
}

ShapedLine TextShaper::shapeLine(const std::vector<const FontFace*>& chain,
                                 std::vector<char32_t> text) {
    const std::size_t dropped = dropExcessMarks(text);
    std::vector<Run> runs = runsOf(text);
    std::vector<std::vector<Piece>> shaped;
    shaped.reserve(runs.size());
    for (const Run& run : runs) {
        shaped.push_back(shapeFallingBack(chain, 0, text, run.start, run.end, run));
    }
    reorder(runs);

    hb_font_t* first = chain.front()->getShaper();
    const hb_position_t missingAdvance = hb_font_get_glyph_h_advance(first, 0);
    ShapedLine line;
    std::int64_t pen = 0;
    for (const Run& run : runs) {
        for (const Piece& piece : shaped[run.index]) {
            if (piece.glyph == 0) {
                // No font of the chain has it: the first font's missing-glyph box.
                line.glyphs.push_back({0, 0, pen, 0});
                pen += missingAdvance;
                continue;
            }
            line.glyphs.push_back({piece.font, piece.glyph, pen + piece.xOffset,
                                   -static_cast<std::int64_t>(piece.yOffset)});
            pen += piece.advance;
        }
    }
    line.advance = pen;
    line.droppedMarks = dropped;
    return line;
}

} // namespace Ombrix::detail
