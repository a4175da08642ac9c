/*
 * Reaches into Font's internals to resolve its face chain, shape text through its ShapedLineCache
 * and lay out glyph quads from the shared atlas. The static `chains` counter is bumped by
 * chainsChanged() and passed with each cache lookup, together with callbacks that rebuild the
 * chain or shape the text. Layout indexes the chain by each shaped glyph's font number, so it
 * fetches the chain the same way shaping does.
 */
#include "engine/render/FontAccess.hpp"

#include "engine/render/FontFace.hpp"
#include "engine/render/GlyphCache.hpp"
#include "engine/render/ShapedLineCache.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Ombrix::detail {
namespace {

// 26.6 to whole pixels, halves up, negative values included; kept in floating point, as
// positions far past what an int holds still make (far off-screen) quads.
double pixels(std::int64_t fixed) {
    // Floor after adding a half rounds halves up for either sign: -96 gives floor(-64 / 64) = -1,
    // and 96 gives 2.
    return std::floor((static_cast<double>(fixed) + 32.0) / 64.0);
}

} // namespace

std::vector<const FontFace*> FontAccess::chain(const Font& font) {
    std::vector<const FontFace*> faces;
    std::vector<const Font*> seen;
    collect(font, seen, faces);
    return faces;
}

std::uint64_t FontAccess::chains = 0;

const std::vector<ShapedLine>& FontAccess::shape(const Font& font, std::string_view utf8) {
    // The chain is fetched first because the shaping callback captures it by reference.
    const std::vector<const FontFace*>& faces =
        font.shaped->chain(chains, [&font] { return chain(font); });
    return font.shaped->get(utf8, chains, [&font, &faces](std::string_view text) {
        std::vector<ShapedLine> lines = TextShaper::shape(faces, text);
        // The warning check runs only when the cache calls this callback to shape the text.
        warnOfDroppedMarks(font, lines);
        return lines;
    });
}

void FontAccess::chainsChanged() {
    ++chains;
}

void FontAccess::layout(const Font& font, float x, float y, std::string_view utf8,
                        std::vector<GlyphQuad>& quads) {
    const std::vector<ShapedLine>& lines = shape(font, utf8);
    // Shaped glyphs name their face by its index in this chain.
    const std::vector<const FontFace*>& faces =
        font.shaped->chain(chains, [&font] { return chain(font); });
    GlyphCache& glyphs = *font.cache;
    constexpr float texel = 1.0f / static_cast<float>(GlyphAtlas::pageSize);
    // The pen stays on whole pixels, so that glyphs land texel for pixel.
    const float originX = std::round(x);
    float baseline = std::round(y);
    for (const ShapedLine& line : lines) {
        for (const ShapedGlyph& shaped : line.glyphs) {
            const AtlasGlyph& glyph =
                glyphs.glyph(*faces[static_cast<std::size_t>(shaped.font)], shaped.glyph);
            // A glyph with a negative page gets no quad, but the pen positions of later glyphs are
            // unaffected.
            if (glyph.page < 0) {
                continue;
            }
            const float left = originX + static_cast<float>(pixels(shaped.x) + glyph.left);
            // Subtracting glyph.top places the bitmap above the baseline, since window y grows
            // downward.
            const float top = baseline + static_cast<float>(pixels(shaped.y) - glyph.top);
            quads.push_back({glyph.page, left, top, left + static_cast<float>(glyph.width),
                             top + static_cast<float>(glyph.height),
                             static_cast<float>(glyph.x) * texel,
                             static_cast<float>(glyph.y) * texel,
                             static_cast<float>(glyph.x + glyph.width) * texel,
                             static_cast<float>(glyph.y + glyph.height) * texel});
        }
        // Each shaped line starts one line height below the previous one.
        baseline += static_cast<float>(font.getLineHeight());
    }
}

const std::shared_ptr<GlyphCache>& FontAccess::cache(const Font& font) {
    return font.cache;
}

std::uint64_t FontAccess::shapedTexts(const Font& font) {
    return font.shaped->getMisses();
}

std::size_t FontAccess::keptBytes(const Font& font) {
    // A font that has never drawn has no batch and counts none of its bytes.
    return font.shaped->getKeptBytes() + (font.batch ? font.batch->getBufferBytes() : 0);
}

void FontAccess::warnOfDroppedMarks(const Font& font, const std::vector<ShapedLine>& lines) {
    // The flag is set only once something was dropped, so a font warns at most once.
    if (font.warnedOfMarks) {
        return;
    }
    std::size_t dropped = 0;
    for (const ShapedLine& line : lines) {
        dropped += line.droppedMarks;
    }
    if (dropped > 0) {
        gLogger->log(Warning, "Text with more than " + std::to_string(TextShaper::maxMarks) +
                                  " marks on one character drawn without the " +
                                  std::to_string(dropped) + " past them, in \"" +
                                  font.face->getPath() + "\" (warned once per font)");
        font.warnedOfMarks = true;
    }
}

void FontAccess::collect(const Font& font, std::vector<const Font*>& seen,
                         std::vector<const FontFace*>& faces) {
    // `seen` tracks fonts, so a font reached through two fallbacks adds its face once, and a loop
    // cannot recurse endlessly.
    if (std::find(seen.begin(), seen.end(), &font) != seen.end()) {
        return;
    }
    seen.push_back(&font);
    faces.push_back(font.face.get());
    for (const std::shared_ptr<Font>& fallback : font.fallbacks) {
        collect(*fallback, seen, faces);
    }
}

} // namespace Ombrix::detail
