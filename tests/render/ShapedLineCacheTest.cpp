#include "engine/render/ShapedLineCache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Ombrix::detail::ShapedLineCache;

// Stands in for shaping: one glyph per byte, and a count of the texts shaped.
struct CountingShaper {
    int calls = 0;
    ShapedLineCache::Lines operator()(std::string_view text) {
        ++calls;
        ShapedLineCache::Lines lines(1);
        for (const char byte : text) {
            lines[0].glyphs.push_back({0, static_cast<unsigned char>(byte), 0, 0});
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

} // namespace
