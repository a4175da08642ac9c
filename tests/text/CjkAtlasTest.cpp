// Thousands of distinct CJK glyphs at 48 points: rasterised on first use into atlas pages
// added as they fill, every one drawn as its bitmap, the first ones still there afterwards.

#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/TextPicture.hpp"

#include "engine/render/FontAccess.hpp"
#include "engine/render/GlyphCache.hpp"
#include <Ombrix/render/Font.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ombrix::Font;
using OmbrixTest::GlContext;
using OmbrixTest::TextPicture;

const std::string notoCjk = OMBRIX_REALWORLD_DIR
    "/files/fonts-noto-cjk/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string utf8(char32_t code) {
    std::string out;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

// Ideographs from `first` on, as lines of 14 that fill a 1024 x 1024 frame at 48 points.
std::vector<std::string> screens(char32_t first, int count) {
    std::vector<std::string> pages;
    constexpr int perLine = 14;
    constexpr int lines = 12;
    for (int i = 0; i < count; ++i) {
        if (i % (perLine * lines) == 0) {
            pages.emplace_back();
        } else if (i % perLine == 0) {
            pages.back() += '\n';
        }
        pages.back() += utf8(first + static_cast<char32_t>(i));
    }
    return pages;
}

void expectScreens(GlContext& gl, const Font& font, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        gl.clear(0.0f, 0.0f, 0.0f);
        font.draw(10.0f, 70.0f, text, {1.0f, 1.0f, 1.0f, 1.0f});
        TextPicture picture(1024, 1024);
        picture.draw(font, 10, 70, text);
        ASSERT_GT(picture.inkedPixels(), 0);
        ASSERT_LE(picture.maxDifference(gl.read()), 2.0f) << text.substr(0, 9);
    }
}

TEST(CjkAtlas, ThousandsOfGlyphsAllDrawnThenMore) {
    GlContext& gl = GlContext::get();
    gl.resize(1024, 1024);
    OmbrixTest::LogCapture log;
    const auto font = Font::load(notoCjk, 48);
    ASSERT_NE(font, nullptr);
    const auto& atlas = Ombrix::detail::FontAccess::cache(*font)->getAtlas();

    expectScreens(gl, *font, screens(0x4E00, 2500));
    const int pages = atlas.getPageCount();
    EXPECT_GE(atlas.getGlyphCount(), 2500u);
    EXPECT_GT(pages, 4);

    // More new glyphs, then the first ones again: nothing placed earlier was lost.
    expectScreens(gl, *font, screens(0x6000, 500));
    EXPECT_GT(atlas.getPageCount(), pages);
    expectScreens(gl, *font, screens(0x4E00, 168));
    EXPECT_TRUE(log.lines().empty());
    gl.resize(400, 300);
}

} // namespace
