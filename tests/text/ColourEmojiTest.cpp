// Emoji fonts of both kinds, colour bitmaps (Noto Color Emoji, one 109-pixel strike) and COLR
// layers (Twemoji), as the main font and behind a text font, at text sizes: each emoji is drawn
// in its own colours, as large as FreeType's colour glyph scaled to the size, and the plain
// text beside it keeps the text's colour.

#include "support/ColourInk.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"

#include <Ombrix/render/Font.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Ombrix::Font;
using OmbrixTest::ColourInk;
using OmbrixTest::GlContext;

const std::string notoEmoji = OMBRIX_REALWORLD_DIR
    "/files/fonts-noto-color-emoji/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const std::string twemoji =
    OMBRIX_REALWORLD_DIR "/files/firefox-esr/usr/lib/firefox-esr/fonts/TwemojiMozilla.ttf";
const std::string cabin = "fonts/CabinBold.ttf";

// U+1F600, a grinning face: yellow in both fonts.
const std::string grin = "\xF0\x9F\x98\x80";
constexpr char32_t grinCode = 0x1F600;

struct Case {
    const char* name;
    const std::string* emojiFont;
    int points;
    bool emojiFirst; // the emoji font is the main font, the text font its fallback
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class ColourEmoji : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        gl.resize(GlContext::maxWidth, 300);
        const Case& c = GetParam();
        const auto text = Font::load(cabin, c.points);
        const auto emoji = Font::load(*c.emojiFont, c.points);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(emoji, nullptr) << (log.lines().empty() ? "" : log.lines().front());
        main = c.emojiFirst ? emoji : text;
        main->addFallback(c.emojiFirst ? text : emoji);
        baseline = 40.0f + static_cast<float>(c.points) * 2.0f;
    }

    OmbrixTest::Frame draw(const std::string& utf8, const glm::vec4& colour) {
        gl.clear(0.0f, 0.0f, 0.0f);
        main->draw(left, baseline, utf8, colour);
        return gl.read();
    }

    GlContext& gl = GlContext::get();
    OmbrixTest::LogCapture log;
    std::shared_ptr<Font> main;
    float left = 20.0f;
    float baseline = 0.0f;
};

TEST_P(ColourEmoji, KeepsItsColoursAtTheTextsSize) {
    const Case& c = GetParam();
    const auto reference = ColourInk::reference(*c.emojiFont, c.points, grinCode);
    ASSERT_TRUE(reference.has_value());

    // Drawn in blue: an emoji takes none of the text's colour.
    const ColourInk ink = ColourInk::of(draw(grin, {0.0f, 0.0f, 1.0f, 1.0f}), 0, 1 << 20);
    ASSERT_GT(ink.lit, 0) << "nothing drawn";
    EXPECT_GE(ink.saturated, ink.lit / 3) << "grey, not colour";
    EXPECT_NEAR(ink.share(ink.red), reference->share(reference->red), 0.04);
    EXPECT_NEAR(ink.share(ink.green), reference->share(reference->green), 0.04);
    EXPECT_NEAR(ink.share(ink.blue), reference->share(reference->blue), 0.04);
    // As large as the glyph scaled to the size: its height, and its ink over the scaled area.
    const int height = ink.box.bottom - ink.box.top + 1;
    const int expected = reference->box.bottom + 1;
    EXPECT_NEAR(height, expected, 2 + expected / 20);
    EXPECT_NEAR(ink.total() / reference->total(), 1.0, 0.12);

    // The text's alpha applies, its colours do not.
    const ColourInk half = ColourInk::of(draw(grin, {1.0f, 0.0f, 1.0f, 0.5f}), 0, 1 << 20);
    EXPECT_NEAR(half.total() / ink.total(), 0.5, 0.03);
    EXPECT_NEAR(half.share(half.red), ink.share(ink.red), 0.02);
    EXPECT_NEAR(half.share(half.green), ink.share(ink.green), 0.02);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_P(ColourEmoji, PlainTextBesideItKeepsItsColour) {
    const auto frame = draw("A" + grin + "B", {0.0f, 0.0f, 1.0f, 1.0f});
    const int start = static_cast<int>(left);
    const int afterA = start + main->getTextWidth("A");
    const int afterEmoji = start + main->getTextWidth("A" + grin);
    // A pixel's margin each side, where neighbouring glyphs may touch.
    const ColourInk a = ColourInk::of(frame, 0, afterA - 2);
    const ColourInk emoji = ColourInk::of(frame, afterA + 1, afterEmoji - 2);
    const ColourInk b = ColourInk::of(frame, afterEmoji + 2, 1 << 20);
    for (const ColourInk* letter : {&a, &b}) {
        ASSERT_GT(letter->lit, 0) << "letter not drawn";
        EXPECT_EQ(letter->red + letter->green, 0.0) << "letter not in the text's blue";
    }
    EXPECT_GE(emoji.saturated, emoji.lit / 3);
    EXPECT_GT(emoji.red, emoji.blue * 2.0) << "the face is not yellow";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Sequences the emoji font joins into one glyph (flags, a skin tone) take one emoji's room, as
// the font's own substitutions make them, and draw in colour at the text's size too.
TEST_P(ColourEmoji, SequencesDrawAsOneGlyph) {
    struct Sequence {
        std::string utf8;
        bool vivid; // drawn mostly in saturated colours
    };
    const int one = main->getTextWidth(grin);
    ASSERT_GT(one, 0);
    for (const Sequence& sequence : {
             Sequence{"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", true}, // French flag
             Sequence{"\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",
                      true},                                      // rainbow flag, with a ZWJ
             Sequence{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", false}, // thumbs up, medium skin
         }) {
        SCOPED_TRACE(sequence.utf8);
        EXPECT_NEAR(main->getTextWidth(sequence.utf8), one, 1 + one / 8);
        const ColourInk ink =
            ColourInk::of(draw(sequence.utf8, {1.0f, 1.0f, 1.0f, 1.0f}), 0, 1 << 20);
        ASSERT_GT(ink.lit, 0);
        if (sequence.vivid) {
            EXPECT_GE(ink.saturated, ink.lit / 4);
        } else {
            // Skin: red over green over blue, not grey.
            EXPECT_GT(ink.red, ink.green * 1.1);
            EXPECT_GT(ink.green, ink.blue * 1.1);
        }
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

const Case cases[] = {
    {"NotoBehindCabin12", &notoEmoji, 12, false},  {"NotoBehindCabin24", &notoEmoji, 24, false},
    {"NotoBehindCabin48", &notoEmoji, 48, false},  {"NotoFirst24", &notoEmoji, 24, true},
    {"NotoFirst96", &notoEmoji, 96, true}, // larger than the strike: scaled up
    {"TwemojiBehindCabin12", &twemoji, 12, false}, {"TwemojiBehindCabin24", &twemoji, 24, false},
    {"TwemojiBehindCabin48", &twemoji, 48, false}, {"TwemojiFirst24", &twemoji, 24, true},
};

INSTANTIATE_TEST_SUITE_P(Fonts, ColourEmoji, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
