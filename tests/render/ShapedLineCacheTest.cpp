#include "engine/render/ShapedLineCache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Ombrix::detail::ShapedLineCache;

// Stands in for shaping: `perByte` glyphs per byte, and a count of the texts shaped.
struct CountingShaper {
    int calls = 0;
    std::size_t perByte = 1;
    ShapedLineCache::Lines operator()(std::string_view text) {
        ++calls;
        ShapedLineCache::Lines lines(1);
        for (const char byte : text) {
            for (std::size_t i = 0; i < perByte; ++i) {
                lines[0].glyphs.push_back({0, static_cast<unsigned char>(byte), 0, 0});
            }
        }
        return lines;
    }
};

// The least recently used text goes first; what was used since stays.
TEST(ShapedLineCache, KeepsTheTextsUsedLastAndShapesOthersAgain) {
    ShapedLineCache cache(2);
    CountingShaper shaper;
    const ShapedLineCache::Shape shape = [&](std::string_view text) { return shaper(text); };
    for (const char* text : {"a", "bb", "a", "ccc", "a", "bb"}) {
        const auto& lines = cache.get(text, 0, shape);
        ASSERT_EQ(lines[0].glyphs.size(), std::string(text).size());
    }
    // "a", "bb", "ccc" shaped once each, then "bb" again: "ccc" had pushed it out.
    EXPECT_EQ(shaper.calls, 4);
    EXPECT_EQ(cache.getMisses(), 4u);
    cache.get("a", 0, shape);
    EXPECT_EQ(shaper.calls, 4);
}

TEST(ShapedLineCache, ANewGenerationOrALongTextIsShapedAgain) {
    ShapedLineCache cache(8);
    CountingShaper shaper;
    const ShapedLineCache::Shape shape = [&](std::string_view text) { return shaper(text); };
    cache.get("line", 0, shape);
    cache.get("line", 1, shape);
    EXPECT_EQ(shaper.calls, 2);
    const std::string longText(ShapedLineCache::maxBytes + 1, 'x');
    EXPECT_EQ(cache.get(longText, 1, shape)[0].glyphs.size(), longText.size());
    cache.get(longText, 1, shape);
    EXPECT_EQ(shaper.calls, 4);
    cache.get("line", 1, shape);
    EXPECT_EQ(shaper.calls, 4);
}

// Texts that each shape into many glyphs, as some characters do: what is kept stays within
// the glyph bound however many texts come, and the texts kept last are kept.
TEST(ShapedLineCache, KeepsNoMoreGlyphsThanItsBound) {
    ShapedLineCache cache(1024);
    CountingShaper shaper;
    shaper.perByte = 64;
    const ShapedLineCache::Shape shape = [&](std::string_view text) { return shaper(text); };
    std::string last;
    for (int i = 0; i < 100; ++i) {
        last = std::to_string(i) + std::string(ShapedLineCache::maxBytes - 8, 'x');
        cache.get(last, 0, shape);
        ASSERT_LE(cache.getKeptGlyphs(), ShapedLineCache::maxGlyphs) << i;
    }
    EXPECT_GT(cache.getKeptGlyphs(), ShapedLineCache::maxGlyphs / 2);
    EXPECT_LT(cache.getKeptBytes(),
              2 * ShapedLineCache::maxGlyphs * sizeof(Ombrix::detail::ShapedGlyph));
    const int calls = shaper.calls;
    cache.get(last, 0, shape);
    EXPECT_EQ(shaper.calls, calls);
}

// The lines of a text too long to keep go as soon as another text is asked for.
TEST(ShapedLineCache, LongTextsLinesGoWithTheNextText) {
    ShapedLineCache cache(8);
    CountingShaper shaper;
    const ShapedLineCache::Shape shape = [&](std::string_view text) { return shaper(text); };
    const std::string longText(1000000, 'x');
    EXPECT_EQ(cache.get(longText, 0, shape)[0].glyphs.size(), longText.size());
    EXPECT_GE(cache.getKeptBytes(), longText.size() * sizeof(Ombrix::detail::ShapedGlyph));
    cache.get("short", 0, shape);
    EXPECT_LT(cache.getKeptBytes(), 4096u);
}

} // namespace
