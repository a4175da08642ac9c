// Shaping, bidi order and fallback on real fonts from Debian's packages, against HarfBuzz's
// own hb-shape: the same glyphs in the same visual order at the same positions.

#include "support/LogCapture.hpp"
#include "text/HbShape.hpp"

#include "engine/render/FontAccess.hpp"
#include <Ombrix/render/Font.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Ombrix::Font;
using Ombrix::detail::FontAccess;
using OmbrixTest::hbShape;
using OmbrixTest::OracleGlyph;

const std::string files = OMBRIX_REALWORLD_DIR "/files/";
const std::string dejaVu =
    files + "fonts-dejavu-core/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string notoCjk =
    files + "fonts-noto-cjk/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const std::string lohit =
    files + "fonts-lohit-deva/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
const std::string david = files + "culmus/usr/share/fonts/truetype/culmus/DavidCLM-Medium.otf";

std::vector<OracleGlyph> ours(const Font& font, const std::string& text) {
    std::vector<OracleGlyph> glyphs;
    const auto lines = FontAccess::shape(font, text);
    for (const auto& glyph : lines.at(0).glyphs) {
        glyphs.push_back({glyph.glyph, glyph.x, glyph.y});
    }
    return glyphs;
}

std::shared_ptr<Font> load(const std::string& path, int size) {
    auto font = Font::load(path, size);
    if (!font) {
        throw std::runtime_error("cannot load " + path);
    }
    return font;
}

} // namespace

namespace OmbrixTest {
void PrintTo(const OracleGlyph& glyph, std::ostream* out) {
    *out << glyph.glyph << "@" << glyph.x << "," << glyph.y;
}
} // namespace OmbrixTest

namespace {

struct Line {
    const char* name;
    const std::string* font;
    int size; // points; the em is size * 4 / 3 pixels
    std::string text;
};

class SingleDirection : public ::testing::TestWithParam<Line> {};

// A line of one direction is one buffer for hb-shape: kerning, ligatures, Arabic joining and
// Devanagari conjuncts all come out as HarfBuzz shapes them.
TEST_P(SingleDirection, GivesHbShapesGlyphsAndPositions) {
    const Line& line = GetParam();
    OmbrixTest::LogCapture log;
    const auto font = load(*line.font, line.size);
    std::vector<OracleGlyph> expected;
    std::int64_t pen = 0;
    hbShape(*line.font, line.size * 4 / 3, line.text, "", expected, pen);
    EXPECT_EQ(ours(*font, line.text), expected);
    EXPECT_EQ(font->getTextWidth(line.text), (pen + 32) / 64);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SingleDirection,
    ::testing::Values(Line{"LatinKerning", &dejaVu, 24, "AVATAR Tokyo, WAVE. Ty Yo"},
                      Line{"LatinLigatures", &dejaVu, 36, "fine flow office"},
                      Line{"Accents", &dejaVu, 24, "Ça déjà été, naïve Œuvre"},
                      Line{"Cyrillic", &dejaVu, 24, "Привет, мир! Съешь же ещё"},
                      Line{"Greek", &dejaVu, 24, "Γειά σου κόσμε"},
                      Line{"ArabicJoining", &dejaVu, 36, "مرحبا بالعالم"},
                      Line{"HebrewRightToLeft", &david, 24, "שלום עולם"},
                      Line{"DevanagariConjuncts", &lohit, 24, "नमस्ते दुनिया क्षत्रिय"},
                      Line{"CollectionFirstFace", &notoCjk, 24, "日本語のテキスト、中文"},
                      Line{"CjkAtFortyEight", &notoCjk, 48, "漢字かなカナ"}),
    [](const ::testing::TestParamInfo<Line>& info) { return info.param.name; });

struct Piece {
    std::string text;
    const char* direction;
};

struct BidiLine {
    const char* name;
    std::string text;
    std::vector<Piece> visual; // the runs left to right, each as hb-shape shapes it
};

class Bidi : public ::testing::TestWithParam<BidiLine> {};

// Right-to-left words inside a left-to-right line, and the other way round: each run comes
// out as hb-shape draws it in its direction, the runs in the order of the bidi algorithm.
TEST_P(Bidi, PutsEachRunInVisualOrderShapedAsHbShapeDoes) {
    const auto font = load(dejaVu, 24);
    std::vector<OracleGlyph> expected;
    std::int64_t pen = 0;
    for (const Piece& piece : GetParam().visual) {
        hbShape(dejaVu, 32, piece.text, piece.direction, expected, pen);
    }
    EXPECT_EQ(ours(*font, GetParam().text), expected);
    EXPECT_EQ(font->getTextWidth(GetParam().text), (pen + 32) / 64);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bidi,
    ::testing::Values(
        BidiLine{"HebrewInLatin",
                 "Hello שלום world",
                 {{"Hello ", "ltr"}, {"שלום", "rtl"}, {" world", "ltr"}}},
        BidiLine{"TwoHebrewWords",
                 "go שלום עולם now",
                 {{"go ", "ltr"}, {"שלום עולם", "rtl"}, {" now", "ltr"}}},
        BidiLine{
            "LatinInArabic",
            "مرحبا Ombrix بالعالم",
            {{"بالعالم", "rtl"}, {" ", "rtl"}, {"Ombrix", "ltr"}, {" ", "rtl"}, {"مرحبا", "rtl"}}},
        BidiLine{"NumberInHebrew",
                 "שנת 2024 טובה",
                 {{" טובה", "rtl"}, {"2024", "ltr"}, {"שנת ", "rtl"}}}),
    [](const ::testing::TestParamInfo<BidiLine>& info) { return info.param.name; });

// Latin first, CJK and Devanagari from the fallbacks, each run as hb-shape shapes it in its
// own font; what none has is the first font's box.
TEST(Fallback, TakesEachRunFromTheFirstFontThatHasItAsHbShapeShapesIt) {
    const auto font = load(dejaVu, 24);
    font->addFallback(load(notoCjk, 24));
    font->addFallback(load(lohit, 24));
    const std::string text = "Tokyo 東京 नमस्ते";
    const auto lines = FontAccess::shape(*font, text);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<OracleGlyph> expected;
    std::int64_t pen = 0;
    std::vector<int> fonts;
    for (const auto& [piece, path, index] :
         {std::make_tuple("Tokyo ", &dejaVu, 0), std::make_tuple("東京", &notoCjk, 1),
          std::make_tuple(" ", &dejaVu, 0), std::make_tuple("नमस्ते", &lohit, 2)}) {
        const std::size_t before = expected.size();
        hbShape(*path, 32, piece, "ltr", expected, pen);
        fonts.insert(fonts.end(), expected.size() - before, index);
    }
    std::vector<int> ourFonts;
    for (const auto& glyph : lines[0].glyphs) {
        ourFonts.push_back(glyph.font);
    }
    EXPECT_EQ(ourFonts, fonts);
    EXPECT_EQ(ours(*font, text), expected);
}

} // namespace
