#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"
#include "support/TextPicture.hpp"
#include "support/files/BdfFontFile.hpp"
#include "support/files/FileContents.hpp"
#include "support/files/OpenTypeFontFile.hpp"
#include "support/files/PngFile.hpp"

#include "engine/render/FontAccess.hpp"
#include "engine/render/GlyphCache.hpp"
#include "engine/render/TextShaper.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>
#include <Ombrix/render/View.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A two-glyph font: a square for `square`, an empty stroke for `stroke`.
void writeFont(const std::string& path, char16_t square, char16_t stroke) {
    OmbrixTest::OpenTypeFontOptions options;
    options.square = square;
    options.stroke = stroke;
    OmbrixTest::writeOpenTypeFont(path, options);
}

using Ombrix::Font;
using Ombrix::Renderer;
using Ombrix::SpriteBatch;
using Ombrix::View;
using Ombrix::detail::FontAccess;
using Ombrix::detail::GlyphAtlas;
using OmbrixTest::Box;
using OmbrixTest::Frame;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using OmbrixTest::TextPicture;

constexpr const char* cabin = "fonts/CabinBold.ttf";
const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};

// Where the glyphs of `text` come from: font index in the chain and glyph, line by line.
std::vector<std::vector<std::pair<int, unsigned int>>> sources(const Font& font,
                                                               const std::string& text) {
    std::vector<std::vector<std::pair<int, unsigned int>>> lines;
    for (const auto& line : FontAccess::shape(font, text)) {
        lines.emplace_back();
        for (const auto& glyph : line.glyphs) {
            lines.back().emplace_back(glyph.font, glyph.glyph);
        }
    }
    return lines;
}

class FontTest : public RenderFixture {
protected:
    std::shared_ptr<Font> load(const std::string& path, int size) {
        auto font = Font::load(path, size);
        if (!font) {
            throw std::runtime_error("cannot load " + path);
        }
        return font;
    }

    // Draws through Font::draw and compares the frame with the glyphs' own bitmaps.
    void expectDrawn(const Font& font, int x, int y, const std::string& text) {
        font.draw(static_cast<float>(x), static_cast<float>(y), text, white);
        TextPicture picture(400, 300);
        picture.draw(font, x, y, text);
        ASSERT_GT(picture.inkedPixels(), 0) << text;
        EXPECT_LE(picture.maxDifference(gl.read()), 2.0f) << text;
    }

    TempDir scratch;
};

struct LoadFailure {
    const char* name;
    std::function<std::string(const TempDir&)> path;
    int size;
    const char* reason;
};

class FontLoadFailure : public FontTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(FontLoadFailure, LogsOneErrorLineNamingTheFileAndGivesNoFont) {
    const std::string path = GetParam().path(scratch);
    EXPECT_EQ(Font::load(path, GetParam().size), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[ERROR] Failed to load font \"" + path +
                                                    "\". Reason: " + GetParam().reason});
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontLoadFailure,
    ::testing::Values(
        LoadFailure{"SizeZero", [](const TempDir&) { return cabin; }, 0,
                    "size 0 outside 1 to 192 points"},
        LoadFailure{"SizeAboveTheLargest", [](const TempDir&) { return cabin; }, 193,
                    "size 193 outside 1 to 192 points"},
        LoadFailure{"MissingFile", [](const TempDir& dir) { return dir.file("none.ttf"); }, 24,
                    "no such file"},
        LoadFailure{"Directory", [](const TempDir& dir) { return dir.get().string(); }, 24,
                    "not a regular file"},
        LoadFailure{"NotAFont",
                    [](const TempDir& dir) {
                        const std::string path = dir.file("text.ttf");
                        OmbrixTest::writeFile(path, "this is not a font, though long enough");
                        return path;
                    },
                    24, "unknown file format"},
        // A font of monochrome strikes alone is not scaled (pixel fonts blur): the line says
        // which sizes it has.
        LoadFailure{"BitmapFontWithoutTheSize",
                    [](const TempDir& dir) {
                        const std::string path = dir.file("strike.bdf");
                        OmbrixTest::writeBdfFont(path);
                        return path;
                    },
                    24, "invalid pixel size: no bitmap of 32 px; the font has 16 px (12 pt)"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

TEST_F(FontTest, LoadsAtEverySizeFreeTypeFontTakesWithoutAGlCall) {
    for (const int size : {Font::minSize, 24, Font::maxSize}) {
        const auto font = load(cabin, size);
        EXPECT_EQ(font->getSize(), size);
        // The line height is FreeType's, about 1.2 em for Cabin.
        EXPECT_NEAR(font->getLineHeight(), size * 4 / 3 * 1.2, 2 + size / 10);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FontTest, DrawsEachGlyphWhereShapingPutsIt) {
    const auto font = load(cabin, 24);
    expectDrawn(*font, 20, 60, "Hello, World! AVATAR 0123");
}

TEST_F(FontTest, KerningMovesGlyphsCloser) {
    const auto font = load(cabin, 48);
    EXPECT_LT(font->getTextWidth("AV"), font->getTextWidth("A") + font->getTextWidth("V"));
}

TEST_F(FontTest, LineBreaksStartLinesOneLineHeightLowerAtTheSameX) {
    const auto font = load(cabin, 24);
    expectDrawn(*font, 30, 40, "Ag\nAg\n\nAg");
    EXPECT_EQ(sources(*font, "A\n\nA").size(), 3u);
    EXPECT_EQ(font->getTextWidth("AAAA\nA"), font->getTextWidth("AAAA"));
    EXPECT_EQ(font->getTextWidth("A\nAAAA"), font->getTextWidth("AAAA"));
    EXPECT_EQ(font->getTextWidth(""), 0);

    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(30.0f, 40.0f, "I", white);
    const Box first = gl.read().litBox();
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(30.0f, 40.0f, "\n\nI", white);
    const Box third = gl.read().litBox();
    EXPECT_EQ(third.left, first.left);
    EXPECT_EQ(third.top, first.top + 2 * font->getLineHeight());
}

TEST_F(FontTest, TextBoundsAreTheBoxTheDrawnGlyphsCoverAndMetricsHoldThem) {
    const struct {
        int size;
        const char* text;
    } cases[] = {{24, "Hello, World!"},
                 {48, "Ag"},
                 {12, "quick\nBROWN fox"},
                 {96, "j"},
                 {32, "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " pt: " + c.text);
        const auto font = load(cabin, c.size);
        const glm::vec4 bounds = font->getTextBounds(c.text);
        gl.clear(0.0f, 0.0f, 0.0f);
        font->draw(50.0f, 150.0f, c.text, white);
        const Box lit = gl.read().litBox();
        ASSERT_GE(lit.right, lit.left);
        // The lit pixels lie inside the box, which is at most one pixel larger on each side
        // (a glyph's bitmap may end in a column of no coverage).
        EXPECT_LE(50 + bounds.x, lit.left);
        EXPECT_GE(50 + bounds.x + 1, lit.left);
        EXPECT_LE(150 + bounds.y, lit.top);
        EXPECT_GE(150 + bounds.y + 1, lit.top);
        EXPECT_GE(50 + bounds.x + bounds.z, lit.right + 1);
        EXPECT_LE(50 + bounds.x + bounds.z, lit.right + 2);
        EXPECT_GE(150 + bounds.y + bounds.w, lit.bottom + 1);
        EXPECT_LE(150 + bounds.y + bounds.w, lit.bottom + 2);
        EXPECT_GT(font->getAscent(), 0);
        EXPECT_GT(font->getDescent(), 0);
        EXPECT_LE(font->getAscent() + font->getDescent(), font->getLineHeight() + 1);
    }
    const auto font = load(cabin, 48);
    // "H" stands on the baseline and reaches up most of the ascent; "g" hangs below it.
    const glm::vec4 capital = font->getTextBounds("H");
    EXPECT_FLOAT_EQ(capital.y + capital.w, 0.0f);
    EXPECT_LT(-capital.y, static_cast<float>(font->getAscent()));
    EXPECT_GT(-capital.y, 0.6f * static_cast<float>(font->getAscent()));
    const glm::vec4 descender = font->getTextBounds("g");
    EXPECT_GT(descender.y + descender.w, 0.0f);
    // Its anti-aliased edge may reach one row past the declared depth.
    EXPECT_LE(descender.y + descender.w, static_cast<float>(font->getDescent() + 1));
    for (const char* blank : {"", " ", "   \n  "}) {
        EXPECT_EQ(font->getTextBounds(blank), glm::vec4(0.0f)) << "'" << blank << "'";
    }
}

struct BadUtf8 {
    const char* name;
    std::string text;
    std::string same; // laid out as this
};

class FontBadUtf8 : public FontTest, public ::testing::WithParamInterface<BadUtf8> {};

TEST_P(FontBadUtf8, ShowsReplacementCharactersAndLaysOutTheRest) {
    const auto font = load(cabin, 24);
    EXPECT_EQ(sources(*font, GetParam().text), sources(*font, GetParam().same));
    EXPECT_EQ(font->getTextWidth(GetParam().text), font->getTextWidth(GetParam().same));
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontBadUtf8,
    ::testing::Values(BadUtf8{"StrayContinuation", "A\x80Z", "A\uFFFDZ"},
                      BadUtf8{"CutTwoByteSequence", "A\xC3Z", "A\uFFFDZ"},
                      BadUtf8{"CutAtTheEnd", "AZ\xE2\x82", "AZ\uFFFD"},
                      BadUtf8{"Overlong", "A\xC0\xAFZ", "A\uFFFD\uFFFDZ"},
                      BadUtf8{"Surrogate", "A\xED\xA0\x80Z", "A\uFFFD\uFFFD\uFFFDZ"},
                      BadUtf8{"PastTheLastCodePoint", "A\xF4\x90\x80\x80Z",
                              "A\uFFFD\uFFFD\uFFFD\uFFFDZ"},
                      BadUtf8{"InvalidByte", "A\xFFZ\xFE", "A\uFFFDZ\uFFFD"},
                      BadUtf8{"CutThenValid", "A\xF0\x9F\xC3\xA9Z", "A\uFFFD\u00E9Z"}),
    [](const ::testing::TestParamInfo<BadUtf8>& info) { return info.param.name; });

TEST_F(FontTest, FallbacksGiveTheGlyphsTheFontLacksInTheirOrder) {
    // Cabin has no Cyrillic. Two fixtures with the same two letters, each drawing a square for
    // one of them.
    const std::string zhe = scratch.file("zhe.otf");
    const std::string ya = scratch.file("ya.otf");
    writeFont(zhe, u'Ж', u'Я');
    writeFont(ya, u'Я', u'Ж');
    const auto font = load(cabin, 24);
    font->addFallback(load(zhe, 24));
    font->addFallback(load(ya, 24));
    const auto lines = sources(*font, "AЖЯA");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][0].first, 0);
    EXPECT_EQ(lines[0][1], std::make_pair(1, 1u)); // the square of the first fallback
    EXPECT_EQ(lines[0][2], std::make_pair(1, 2u)); // not the second's square: order holds
    EXPECT_EQ(lines[0][3].first, 0);
    expectDrawn(*font, 20, 60, "AЖЯA");

    const auto other = load(cabin, 24);
    other->addFallback(load(ya, 24));
    other->addFallback(load(zhe, 24));
    EXPECT_EQ(sources(*other, "Ж")[0][0], std::make_pair(1, 2u));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FontTest, WhatNoFontHasShowsTheFirstFontsMissingGlyphBox) {
    const std::string zhe = scratch.file("zhe.otf");
    writeFont(zhe, u'Ж', u'Я');
    const auto font = load(cabin, 24);
    font->addFallback(load(zhe, 24));
    const auto lines = sources(*font, "A\u4E00A");
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][1], std::make_pair(0, 0u));
    // Cabin's box has ink; the fixture's missing glyph has none.
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(20.0f, 60.0f, "\u4E00", white);
    EXPECT_FALSE(gl.read().litBox() == Box{});
    EXPECT_EQ(font->getTextWidth("\u4E00"), load(cabin, 24)->getTextWidth("\u4E00"));
}

// `count` times `unit`, in UTF-8.
std::string repeated(const std::string& unit, std::size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

struct FallbackText {
    const char* name;
    std::string unit; // repeated to make the line
};

class FontFallbackWork : public FontTest, public ::testing::WithParamInterface<FallbackText> {};

// Lines whose clusters the fonts before the last lack, in both directions: four times the
// text costs four times the shaping calls and the glyphs looked through, not sixteen.
TEST_P(FontFallbackWork, GrowsInStepWithTheText) {
    const std::string zhe = scratch.file("zhe.otf");
    const std::string ya = scratch.file("ya.otf");
    writeFont(zhe, u'Ж', u'Ф');
    writeFont(ya, u'Я', u'Ц');
    const auto font = load(cabin, 24);
    font->addFallback(load(zhe, 24));
    font->addFallback(load(ya, 24));
    const auto cost = [&](std::size_t repeats) {
        const std::string text = repeated(GetParam().unit, repeats);
        const auto before = Ombrix::detail::TextShaper::getWork();
        static_cast<void>(FontAccess::shape(*font, text));
        const auto after = Ombrix::detail::TextShaper::getWork();
        return std::make_pair(after.shapings - before.shapings,
                              after.fallbackLookups - before.fallbackLookups);
    };
    const auto small = cost(1000);
    const auto large = cost(4000);
    ASSERT_GT(small.second, 0u);
    EXPECT_LE(large.first, 5 * small.first);
    EXPECT_LE(large.second, 5 * small.second);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FontFallbackWork,
                         ::testing::Values(FallbackText{"AllFromTheFirstFallback", "Ж"},
                                           FallbackText{"AllFromTheSecondFallback", "Я"},
                                           FallbackText{"AlternatingScripts", "AЖ"},
                                           FallbackText{"AlternatingFallbacks", "ЖЯ"},
                                           FallbackText{"InNoFont", "\u4E00"},
                                           FallbackText{"RightToLeftInNoFont", "\u05D0"},
                                           FallbackText{"MixedDirections", "Ж\u05D0A"}),
                         [](const ::testing::TestParamInfo<FallbackText>& info) {
                             return info.param.name;
                         });

struct MarkedText {
    const char* name;
    std::string text;
    std::uint64_t shaped; // characters HarfBuzz is given
    std::size_t dropped;  // marks left out, and so warned of
};

class FontMarks : public FontTest, public ::testing::WithParamInterface<MarkedText> {};

// HarfBuzz 6.0 takes time in the square of a run of marks: a character keeps its first 32,
// default-ignorable characters among the marks counting as marks, and the Warning comes once
// per font. Real text, even at the most marks Unicode's Stream-Safe Text Format allows, keeps
// every one.
TEST_P(FontMarks, KeepsThe32FirstMarksOfACharacterAndWarnsOnce) {
    const auto font = load(cabin, 24);
    const auto before = Ombrix::detail::TextShaper::getWork();
    const auto& lines = FontAccess::shape(*font, GetParam().text);
    const auto after = Ombrix::detail::TextShaper::getWork();
    EXPECT_EQ(after.characters - before.characters, GetParam().shaped);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].glyphs.size(), GetParam().shaped);
    if (GetParam().dropped == 0) {
        EXPECT_TRUE(log.lines().empty());
        return;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[WARNING] Text with more than 32 marks on one character drawn "
                               "without the " +
                               std::to_string(GetParam().dropped) +
                               " past them, in \"fonts/CabinBold.ttf\" (warned once per font)"});
    static_cast<void>(font->getTextWidth(GetParam().text + "x"));
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontMarks,
    ::testing::Values(
        MarkedText{"Vietnamese", "Vie\u0323\u0302t Nam", 10, 0},
        MarkedText{"StreamSafeLimit", "a" + repeated("\u0301", 30) + "b", 32, 0},
        MarkedText{"TwentyThousandOnOneLetter", "a" + repeated("\u0301", 20000), 33, 19968},
        MarkedText{"JoinersBetweenMarks", "a" + repeated("\u0301\u200D", 10000), 33, 19968},
        MarkedText{"EnclosingMarks", "1" + repeated("\u20DD", 1000), 33, 968},
        MarkedText{"EachLetterItsOwn", repeated("a" + repeated("\u0308", 40), 3), 99, 24},
        MarkedText{"NoBaseAtTheStart", repeated("\u0301", 100) + "a", 33, 68}),
    [](const ::testing::TestParamInfo<MarkedText>& info) { return info.param.name; });

TEST_F(FontTest, RefusesFallbacksThatWouldMakeACycle) {
    const auto a = load(cabin, 24);
    const auto b = load(cabin, 12);
    a->addFallback(b);
    b->addFallback(a);
    a->addFallback(a);
    a->addFallback(nullptr);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "[ERROR] Font fallback refused: \"fonts/CabinBold.ttf\" falls back "
                              "on \"fonts/CabinBold.ttf\" already");
    EXPECT_EQ(FontAccess::chain(*a).size(), 2u);
    EXPECT_EQ(FontAccess::chain(*b).size(), 1u);
}

TEST_F(FontTest, DrawPutsBackBlendingAndBindings) {
    const auto font = load(cabin, 24);
    for (const bool blending : {false, true}) {
        if (blending) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glBlendFunc(GL_ONE, GL_ZERO);
        glActiveTexture(GL_TEXTURE3);
        font->draw(10.0f, 40.0f, "Blend", white);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, blending);
        GLint source = 0;
        GLint unit = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(source, GL_ONE);
        EXPECT_EQ(unit, GL_TEXTURE3);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
}

TEST_F(FontTest, ColourTintsTheCoverageAndBlendsOverTheFrame) {
    const auto font = load(cabin, 96);
    gl.clear(0.0f, 0.0f, 1.0f);
    font->draw(20.0f, 150.0f, "I", {1.0f, 0.0f, 0.0f, 0.5f});
    const Frame frame = gl.read();
    const Box ink = frame.litBox();
    // The middle of the stem is fully covered: half red over blue.
    const auto pixel = frame.at(20 + font->getTextWidth("I") / 2, 150 - 20);
    EXPECT_NEAR(pixel[0], 128, 2);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 127, 2);
    EXPECT_EQ(frame.at(5, 5)[2], 255);
    static_cast<void>(ink);
}

// Glyph uploads read exactly their bitmaps whatever unpack state the game left, and leave that
// state as it was.
TEST_F(FontTest, UploadsIgnoreAndKeepTheGamesUnpackState) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);

    const auto font = load(cabin, 30);
    expectDrawn(*font, 10, 60, "Unpack state: qjxz");

    const std::vector<std::pair<GLenum, GLint>> kept = {
        {GL_UNPACK_ALIGNMENT, 8},
        {GL_UNPACK_ROW_LENGTH, 3},
        {GL_UNPACK_SKIP_ROWS, 2},
        {GL_UNPACK_SKIP_PIXELS, 1},
        {GL_PIXEL_UNPACK_BUFFER_BINDING, static_cast<GLint>(buffer)}};
    for (const auto& [name, value] : kept) {
        GLint now = 0;
        glGetIntegerv(name, &now);
        EXPECT_EQ(now, value) << name;
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

// At 192 points a page holds a few dozen glyphs: the letters fill several pages, and every one
// of them still draws as its bitmap.
TEST_F(FontTest, AtlasAddsPagesAndLosesNoGlyph) {
    gl.resize(400, 400);
    const auto font = load(cabin, 192);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const char letter : letters) {
        font->draw(0.0f, 1.0f, std::string(1, letter), white);
    }
    EXPECT_GT(FontAccess::cache(*font)->getAtlas().getPageCount(), 1);
    for (const char letter : letters) {
        gl.clear(0.0f, 0.0f, 0.0f);
        const std::string text(1, letter);
        font->draw(40.0f, 300.0f, text, white);
        TextPicture picture(400, 400);
        picture.draw(*font, 40, 300, text);
        EXPECT_LE(picture.maxDifference(gl.read()), 2.0f) << text;
    }
}

struct WideLine {
    const char* name;
    bool fixture; // the fixture's 'A', 125 em wide; else Cabin's 'W'
    std::size_t count;
};

class FontWideLine : public FontTest, public ::testing::WithParamInterface<WideLine> {};

// Lines at 192 points whose pen passes 2^31 in 26.6: measured and laid out exactly while the
// width fits an int; wider ones measure as the widest int, with one Warning.
TEST_P(FontWideLine, MeasuresAndPlacesEveryGlyphOrSaturatesWithAWarning) {
    std::string path = cabin;
    char letter = 'W';
    if (GetParam().fixture) {
        path = scratch.file("wide.otf");
        OmbrixTest::OpenTypeFontOptions options;
        options.unitsPerEm = 16;
        options.squareUnits = 8;
        options.squareAdvance = 2000;
        OmbrixTest::writeOpenTypeFont(path, options);
        letter = 'A';
    }
    const auto font = load(path, Font::maxSize);
    // One letter's advance and the kerning between two, in 26.6.
    const std::int64_t one = FontAccess::shape(*font, std::string(1, letter))[0].advance;
    const std::int64_t kerning =
        FontAccess::shape(*font, std::string(2, letter))[0].advance - 2 * one;
    const auto count = static_cast<std::int64_t>(GetParam().count);
    const std::int64_t expected = count * one + (count - 1) * kerning;
    ASSERT_GT(expected, std::int64_t{1} << 31);

    const std::string text(GetParam().count, letter);
    const auto& lines = FontAccess::shape(*font, text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].advance, expected);
    EXPECT_EQ(lines[0].glyphs.back().x - lines[0].glyphs.front().x, expected - one);
    const std::int64_t pixels = (expected + 32) / 64;
    if (pixels > INT_MAX) {
        EXPECT_EQ(font->getTextWidth(text), INT_MAX);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(
            log.lines()[0].rfind("[WARNING] Text " + std::to_string(pixels) + " pixels wide", 0),
            0u)
            << log.lines()[0];
    } else {
        EXPECT_EQ(font->getTextWidth(text), pixels);
        EXPECT_TRUE(log.lines().empty());
    }

    // Quads go on rightwards to the last glyph, whatever an int holds.
    std::vector<Ombrix::detail::GlyphQuad> quads;
    FontAccess::layout(*font, 0.0f, 300.0f, text, quads);
    ASSERT_EQ(quads.size(), GetParam().count);
    for (std::size_t i = 1; i < quads.size(); ++i) {
        ASSERT_GE(quads[i].left, quads[i - 1].left) << i;
    }
    const double last = static_cast<double>(expected - one) / 64.0;
    EXPECT_NEAR(quads.back().left - quads.front().left, last, last * 1e-6 + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, FontWideLine,
                         ::testing::Values(WideLine{"FitsAnInt", false, 200000},
                                           WideLine{"PastAnInt", true, 70000}),
                         [](const ::testing::TestParamInfo<WideLine>& info) {
                             return info.param.name;
                         });

// A lasting font, and large ones loaded, drawn and dropped again and again, as a screen that
// comes and goes does: the atlas keeps the pages, textures and rows of the fonts alive, new
// glyphs take the room dropped ones left, and every text still draws as its glyphs.
TEST_F(FontTest, DroppedFontsLeaveTheAtlasAndTheirRoomIsTakenAgain) {
    gl.resize(400, 400);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const auto lasting = load(cabin, 24);
    lasting->draw(10.0f, 40.0f, "Lasting", white);
    const auto cache = FontAccess::cache(*lasting);
    const auto& atlas = cache->getAtlas();
    const std::size_t area = atlas.getUsedArea();
    int most = 0;
    for (int round = 0; round < 24; ++round) {
        const auto large = load(cabin, 96 + round % 4);
        large->draw(0.0f, 1.0f, letters, white);
        lasting->draw(10.0f, 40.0f, "Round " + std::to_string(round), white);
        most = std::max(most, atlas.getPageCount());
    }
    // One large font's glyphs take two pages or so.
    EXPECT_LE(most, 4);
    {
        const auto again = load(cabin, 97);
        gl.clear(0.0f, 0.0f, 0.0f);
        again->draw(20.0f, 300.0f, "Ag", white);
        lasting->draw(10.0f, 40.0f, "Lasting, Round 23", white);
        TextPicture picture(400, 400);
        picture.draw(*again, 20, 300, "Ag");
        picture.draw(*lasting, 10, 40, "Lasting, Round 23");
        EXPECT_LE(picture.maxDifference(gl.read()), 2.0f);
        EXPECT_EQ(cache->getTextureCount(), atlas.getPageCount());
    }
    // With the large fonts gone, what is left is the lasting font's few shelves, and the
    // textures of the pages emptied go with the next draw.
    lasting->draw(10.0f, 40.0f, "Lasting", white);
    EXPECT_LE(atlas.getPageCount(), 2);
    EXPECT_EQ(cache->getTextureCount(), atlas.getPageCount());
    EXPECT_GE(atlas.getUsedArea(), area);
    EXPECT_LE(atlas.getUsedArea(), 8u * 64 * GlyphAtlas::pageSize);
    EXPECT_TRUE(log.lines().empty());
}

// Text queued in a batch keeps its font until the flush: the glyphs of a font dropped in
// between stay for it, and a font loaded then puts its own glyphs elsewhere.
TEST_F(FontTest, QueuedTextKeepsItsGlyphsWhenItsFontIsDropped) {
    SpriteBatch batch;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch.begin();
    batch.drawText(load(cabin, 60), 20.0f, 100.0f, "Held", white);
    const auto other = load(cabin, 60);
    batch.drawText(other, 20.0f, 220.0f, "dleH", white);
    batch.end();
    glDisable(GL_BLEND);
    TextPicture picture(400, 300);
    picture.draw(*load(cabin, 60), 20, 100, "Held");
    picture.draw(*other, 20, 220, "dleH");
    EXPECT_LE(picture.maxDifference(gl.read()), 2.0f);
}

TEST_F(FontTest, BatchDrawsTextInOrderWithSpritesSharingCallsPerPage) {
    const std::string png = scratch.file("red.png");
    OmbrixTest::writePng(png, 200, 100, OmbrixTest::PngColour::Rgb,
                         std::vector<std::uint8_t>(200 * 100 * 3, 0));
    const auto black = Ombrix::Texture::load(png);
    ASSERT_NE(black, nullptr);
    const auto font = load(cabin, 24);
    SpriteBatch batch;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch.begin();
    batch.drawText(font, 20.0f, 60.0f, "Under", white); // covered by the sprite below
    batch.draw(black, 0.0f, 0.0f);
    batch.drawText(font, 20.0f, 60.0f, "Over", white);
    batch.drawText(font, 20.0f, 160.0f, "Twice", white);
    batch.end();
    glDisable(GL_BLEND);
    EXPECT_EQ(batch.getDrawCalls(), 3);

    TextPicture picture(400, 300);
    picture.draw(*font, 20, 60, "Over");
    picture.draw(*font, 20, 160, "Twice");
    EXPECT_LE(picture.maxDifference(gl.read()), 2.0f);
    EXPECT_THROW(batch.drawText(nullptr, 0.0f, 0.0f, "x", white), std::runtime_error);
}

// Text is drawn in world coordinates like sprites: a view moved by whole pixels shows it
// exactly as drawn that much further without one, and a view of half the window doubles it.
TEST_F(FontTest, TextUnderAViewLandsWhereTheViewPutsIt) {
    const auto font = load(cabin, 24);
    const std::string text = "Вид θέα";
    font->draw(40.0f, 100.0f, text, white);
    const Frame plain = gl.read();
    TextPicture picture(400, 300);
    picture.draw(*font, 40, 100, text);
    ASSERT_LE(picture.maxDifference(plain), 2.0f);

    Renderer::setView(View({200 + 30, 150 - 20}, {400, 300}));
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(40.0f + 30.0f, 100.0f - 20.0f, text, white);
    EXPECT_TRUE(gl.read() == plain);

    Renderer::setView(View({100, 75}, {200, 150}));
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(20.0f, 50.0f, text, white);
    const Box small = plain.litBox();
    const Box large = gl.read().litBox();
    EXPECT_NEAR(large.left, 2 * small.left - 40, 2);
    EXPECT_NEAR(large.right - large.left, 2 * (small.right - small.left), 3);
    EXPECT_NEAR(large.bottom - large.top, 2 * (small.bottom - small.top), 3);
    Renderer::resetView();
}

// Drawn into a render texture begun over the window, text lands in the texture, upright when
// the texture is drawn, and the window is left alone until then.
TEST_F(FontTest, TextDrawnIntoARenderTextureShowsThere) {
    const auto font = load(cabin, 24);
    const auto target = Ombrix::RenderTexture::create(300, 120);
    ASSERT_TRUE(target);
    target->begin();
    Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
    font->draw(10.0f, 50.0f, "Into a texture: ÀÉÎ", white);
    target->end();
    EXPECT_EQ(gl.read().litBox(), Box{});

    Ombrix::Sprite::draw(target->getTexture(), 30.0f, 40.0f);
    TextPicture picture(400, 300);
    picture.draw(*font, 40, 90, "Into a texture: ÀÉÎ");
    EXPECT_LE(picture.maxDifference(gl.read()), 2.0f);
}

// However many lines a batch holds, the glyphs they add to a page reach its texture in one
// upload at the flush; the glyphs already on the page, around and between the new ones, stay.
TEST_F(FontTest, NewGlyphsReachTheirPageInOneUploadPerFlush) {
    const auto font = load(cabin, 37);
    font->draw(10.0f, 50.0f, "Ag", white);
    const auto& cache = FontAccess::cache(*font);
    ASSERT_EQ(cache->getAtlas().getPageCount(), 1);
    const std::uint64_t before = cache->getUploadCount();

    const std::vector<std::string> lines = {"Bold Cabin", "xyz qj", "0123456789", "Ag again"};
    SpriteBatch batch;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.clear(0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    batch.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        batch.drawText(font, 10.0f, 50.0f + 60.0f * static_cast<float>(i), lines[i], white);
    }
    batch.end();
    glDisable(GL_BLEND);
    EXPECT_EQ(cache->getUploadCount(), before + 1);
    EXPECT_EQ(batch.getDrawCalls(), 1);

    TextPicture picture(400, 300);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        picture.draw(*font, 10, 50 + 60 * static_cast<int>(i), lines[i]);
    }
    EXPECT_LE(picture.maxDifference(gl.read()), 2.0f);
}

// After a 300,000-letter text, drawn or measured, and a few hundred short lines since, the
// font keeps a few hundred kB at most for its shaped lines and its batch, not tens of MB.
TEST_F(FontTest, KeepsMemoryForTheTextsOfNowNotTheLargestOnce) {
    const auto font = load(cabin, 12);
    const std::string text = repeated("The quick brown fox jumps over the lazy dog. ", 6700);
    const std::size_t bound = 512 * 1024;
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "measured");
        if (drawn) {
            font->draw(0.0f, 50.0f, text, white);
        } else {
            EXPECT_GT(font->getTextWidth(text), 1000000);
        }
        EXPECT_GT(FontAccess::keptBytes(*font), 20 * bound);
        for (int frame = 0; frame < 300; ++frame) {
            font->draw(0.0f, 50.0f, "Score: " + std::to_string(frame % 10), white);
        }
        EXPECT_LT(FontAccess::keptBytes(*font), bound);
    }
}

// A line drawn every frame is shaped once and draws the same pixels each time; a fallback
// added anywhere in the chain, even to a fallback, is seen at once.
TEST_F(FontTest, LinesAreShapedOnceAndShapedAgainWhenAChainChanges) {
    const std::string zhe = scratch.file("zhe.otf");
    const std::string neither = scratch.file("neither.otf");
    writeFont(zhe, u'Ж', u'Я');
    writeFont(neither, u'Ф', u'Ц');
    const auto font = load(cabin, 24);
    const auto between = load(neither, 24);
    font->addFallback(between);
    const std::string text = "AЖA";
    EXPECT_EQ(sources(*font, text)[0][1], std::make_pair(0, 0u)); // Cabin's missing-glyph box

    const std::uint64_t shaped = FontAccess::shapedTexts(*font);
    std::vector<Frame> frames;
    for (int frame = 0; frame < 3; ++frame) {
        gl.clear(0.0f, 0.0f, 0.0f);
        font->draw(20.0f, 60.0f, text, white);
        frames.push_back(gl.read());
    }
    EXPECT_EQ(FontAccess::shapedTexts(*font), shaped);
    EXPECT_TRUE(frames[1] == frames[0]);
    EXPECT_TRUE(frames[2] == frames[0]);
    TextPicture picture(400, 300);
    picture.draw(*font, 20, 60, text);
    EXPECT_LE(picture.maxDifference(frames[0]), 2.0f);

    between->addFallback(load(zhe, 24));
    EXPECT_EQ(sources(*font, text)[0][1], std::make_pair(2, 1u)); // the square of "zhe"
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(20.0f, 60.0f, text, white);
    EXPECT_FALSE(gl.read() == frames[0]);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
