/*
 * Tests FreeTypeFont by drawing into the fixture's GL framebuffer and comparing pixels against
 * glyphs that FreeType renders on its own through ReferenceFont. Loads are checked for the 1 to
 * 192 point range, for the texture names they keep or release, and for the exact error and warning
 * lines written to the captured log. Other checks cover the pen advance, text width and its clamp
 * to INT_MAX, the GL state that draw leaves behind, blending of colour with coverage, and the
 * shared shader program whose MVP follows the window size. Checks that depend on process-wide
 * state, such as the event manager singleton or the first shader build, run in a child process
 * through OMBRIX_EXPECT_IN_OWN_PROCESS.
 */
#include "render/RenderFixture.hpp"
#include "support/ChildChecks.hpp"
#include "support/CurrentDirectory.hpp"
#include "support/InspectableManager.hpp"
#include "support/ReferenceFont.hpp"
#include "support/TempDir.hpp"
#include "support/TextureProbe.hpp"
#include "support/files/BdfFontFile.hpp"
#include "support/files/FileContents.hpp"
#include "support/files/OpenTypeFontFile.hpp"

#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using OmbrixTest::ChildChecks;
using OmbrixTest::Frame;
using OmbrixTest::InspectableManager;
using OmbrixTest::ReferenceFont;
using OmbrixTest::ReferenceGlyph;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using OmbrixTest::writeFile;
using Lines = std::vector<std::string>;
namespace TextureProbe = OmbrixTest::TextureProbe;

// Relative to the working directory, so every test needs fonts/ there;
// firstLoadWithoutFragmentShader makes it absolute before it changes directory.
const std::string fontPath = "fonts/CabinBold.ttf";
// Opaque white on a black clear makes each drawn channel equal the glyph's coverage, which the
// pixel comparisons rely on.
const glm::vec4 whiteText{1.0f, 1.0f, 1.0f, 1.0f};

// The glyph FreeType itself renders for `code` at a point size.
ReferenceGlyph referenceGlyph(int points, unsigned char code) {
    // Throws instead of asserting because gtest's ASSERT macros only work in functions returning
    // void.
    const auto reference = ReferenceFont::render(fontPath, points);
    if (!reference) {
        throw std::runtime_error("FreeType cannot open " + fontPath);
    }
    return reference->glyph(code);
}

// Lets a test see which GL program draw left in use, so it can check that later loads reuse the
// same program.
GLint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// How many resize handlers the process's event manager keeps.
std::size_t resizeHandlers() {
    // A manager with no WindowResize entry counts as zero handlers through value_or(0).
    return InspectableManager::entryCountOf(*Ombrix::EventManager::instance(),
                                            std::type_index(typeid(Ombrix::WindowResize)), false)
        .value_or(0);
}

class FreeTypeFontTest : public RenderFixture {
protected:
    // Each test starts with a 24 pt font and an empty log, so messages from loading in SetUp never
    // reach a test's log checks.
    void SetUp() override {
        RenderFixture::SetUp();
        font = Ombrix::FreeTypeFont::load(fontPath, 24);
        ASSERT_TRUE(font);
        log.clear();
    }

    // Clearing to black first means every lit pixel in the returned frame comes from this one
    // draw.
    Frame drawn(const Ombrix::FreeTypeFont& with, float x, float y, const std::string& text) {
        gl.clear(0.0f, 0.0f, 0.0f);
        with.draw(x, y, text, whiteText);
        return gl.read();
    }

    std::shared_ptr<Ombrix::FreeTypeFont> font;
};

TEST_F(FreeTypeFontTest, GlyphsAreFreeTypesOwnAtTheEmOfTheRequestedPointSize) {
    const struct {
        int points;
        unsigned char code;
    } cases[] = {
        {24, 'g'},
        {24, 'A'},
        {24, 'W'},
        {24, '~'},
        // An em of 8 pixels: some glyphs are 2 texels wide, less than GL's default unpack
        // alignment.
        {6, 'i'},
        {6, '|'},
        {6, 'l'},
        {6, 'm'},
    };
    const int penX = 50;
    const int baseline = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " pt '" +
                     std::string(1, static_cast<char>(c.code)) + "'");
        // Reuses the fixture's 24 pt font and loads a fresh font only for the other sizes.
        const auto sized = c.points == 24 ? font : Ombrix::FreeTypeFont::load(fontPath, c.points);
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->getSize(), c.points);
        const ReferenceGlyph glyph = referenceGlyph(c.points, c.code);
        EXPECT_EQ(sized->getAdvance(c.code), glyph.advance);

        const Frame frame =
            drawn(*sized, penX, baseline, std::string(1, static_cast<char>(c.code)));

        // Every pixel in the frame is checked, so stray pixels outside the glyph count as
        // mismatches too.
        int mismatches = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // The bitmap's left edge sits at penX + left and its top row at baseline - top;
                // for left 2 and top 17, texel (0,0) lands at pixel (52, 83).
                const int column = x - (penX + glyph.left);
                const int row = y - (baseline - glyph.top);
                const bool inside =
                    column >= 0 && column < glyph.width && row >= 0 && row < glyph.rows;
                const int expected =
                    inside ? glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)]
                           : 0;
                const auto pixel = frame.at(x, y);
                // Red may differ from the reference by one for rounding, and green and blue must
                // equal red because the text is white.
                if (std::abs(pixel[0] - expected) > 1 || pixel[1] != pixel[0] ||
                    pixel[2] != pixel[0]) {
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "glyph " << glyph.width << "x" << glyph.rows;
    }
}

TEST_F(FreeTypeFontTest, SizesFromOneTo192PointsLoadAndOthersAreRefused) {
    const struct {
        int points;
        bool loads;
    } cases[] = {
        {1, true},
        {192, true},
        {0, false},
        {-3, false},
        {193, false},
        // Sizes whose 26.6 fixed-point value overflows an int.
        {33554432, false},
        {INT_MIN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        log.clear();
        std::shared_ptr<Ombrix::FreeTypeFont> sized;
        // A successful load keeps one texture name per glyph (glyphCount), and a refused load must
        // keep none.
        const GLuint kept = TextureProbe::namesKeptBy(
            [&] { sized = Ombrix::FreeTypeFont::load(fontPath, c.points); });
        if (c.loads) {
            ASSERT_TRUE(sized);
            EXPECT_EQ(sized->getSize(), c.points);
            EXPECT_EQ(kept, Ombrix::FreeTypeFont::glyphCount);
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        // Out-of-range sizes, including those whose 26.6 value overflows (33554432 × 64 = 2^31),
        // all get the same range message instead of a FreeType error.
        EXPECT_FALSE(sized);
        EXPECT_EQ(kept, 0u);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[ERROR] Error loading font file: size outside 1 to 192 "
                                           "points. File: \"fonts/CabinBold.ttf\""});
    }
}

// A strike of one bit per pixel, its rows padded to whole bytes, arrives as set and clear
// pixels exactly.
TEST_F(FreeTypeFontTest, MonoStrikeOfABitmapFontDrawsItsPixels) {
    // The BDF file is written fresh into a temporary directory, so the expected pixels come from
    // bdfGlyphRows alone.
    const TempDir dir;
    const std::string path = dir.file("strike.bdf");
    OmbrixTest::writeBdfFont(path);
    const auto strike = Ombrix::FreeTypeFont::load(path, 12);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->getAdvance('A'), 11);

    const Frame frame = drawn(*strike, 50, 100, "A");
    const auto& rows = OmbrixTest::bdfGlyphRows;
    // The bottom glyph row lands on y 99, one above the baseline at 100.
    const int top = 100 - static_cast<int>(rows.size());
    // The glyph with a margin of two pixels all round.
    for (int y = top - 2; y < 102; ++y) {
        for (int x = 48; x < 62; ++x) {
            const auto row = static_cast<std::size_t>(y - top);
            const auto column = static_cast<std::size_t>(x - 50);
            const bool set =
                row < rows.size() && column < rows[row].size() && rows[row][column] == '#';
            // One-bit pixels must come out as exactly 255 or 0, with no grey from padding bits or
            // from scaling.
            EXPECT_EQ(frame.at(x, y)[0], set ? 255 : 0) << "x " << x << ", y " << y;
        }
    }
}

TEST_F(FreeTypeFontTest, TextureExtentIsTheNextPowerOfTwo) {
    // An extent of 0 still gives 1, so an empty glyph gets a texture one texel wide; 17 rounds up
    // to 32.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1},   {2, 2},   {3, 4},
                                         {5, 8}, {11, 16}, {16, 16}, {17, 32}};
    for (const auto& [extent, padded] : cases) {
        EXPECT_EQ(Ombrix::FreeTypeFont::textureExtent(extent), padded) << extent;
    }
    const ReferenceGlyph glyph = referenceGlyph(24, 'A');
    const GLuint texture = font->getTexture('A');
    EXPECT_EQ(TextureProbe::levelParameter(texture, GL_TEXTURE_WIDTH),
              Ombrix::FreeTypeFont::textureExtent(glyph.width));
    EXPECT_EQ(TextureProbe::levelParameter(texture, GL_TEXTURE_HEIGHT),
              Ombrix::FreeTypeFont::textureExtent(glyph.rows));
}

TEST_F(FreeTypeFontTest, SpaceIsOneEmptyTexelAndOnlyMovesThePen) {
    const GLuint texture = font->getTexture(' ');
    EXPECT_EQ(TextureProbe::levelParameter(texture, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(TextureProbe::levelParameter(texture, GL_TEXTURE_HEIGHT), 1);
    // Prefilled with 9 so that a read which wrote nothing cannot pass as a zero texel.
    std::uint8_t texel[4] = {9, 9, 9, 9};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0], 0);

    EXPECT_GT(font->getAdvance(' '), 0);
    EXPECT_EQ(font->getTextWidth(" "), font->getAdvance(' '));
    // Three spaces leave the frame exactly as drawing nothing does.
    EXPECT_EQ(drawn(*font, 50, 100, "   "), drawn(*font, 50, 100, ""));
}

TEST_F(FreeTypeFontTest, PenMovesByWholeAdvancesAndSkipsBytesWithoutGlyphs) {
    const struct {
        const char* text;
        const char* glyphs; // what is actually drawn, one glyph per byte
    } cases[] = {
        {"AB", "AB"},
        {"A B", "A B"},
        {"Tj.", "Tj."},
        {"A\xC3\xA9"
         "B\xFF",
         "AB"},
    };
    const float x = 20.0f;
    const float y = 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same glyphs drawn one by one at pen positions summed from the advances.
        gl.clear(0.0f, 0.0f, 0.0f);
        // Summing integer advances here shows that draw moves the pen by whole pixels, with no
        // fractional drift.
        int pen = 0;
        for (const char* glyph = c.glyphs; *glyph != '\0'; ++glyph) {
            font->draw(x + static_cast<float>(pen), y, std::string(1, *glyph), whiteText);
            pen += font->getAdvance(static_cast<unsigned char>(*glyph));
        }
        const Frame oneByOne = gl.read();

        EXPECT_EQ(font->getTextWidth(c.text), pen);
        EXPECT_EQ(drawn(*font, x, y, c.text), oneByOne);
        // Makes sure the frames are not both empty, which would let the equality pass trivially.
        EXPECT_NE(oneByOne, drawn(*font, x, y, ""));
    }
    EXPECT_EQ(font->getTextWidth(""), 0);
}

// A font whose 'A' advances 32,000 pixels at 192 points: 70,000 of them pass an int.
TEST_F(FreeTypeFontTest, WidthPastAnIntIsTheWidestIntWithAWarning) {
    // 32,000 pixels over 2,000 units is 16 pixels per font unit; 60,000 × 32,000 = 1,920,000,000
    // fits below INT_MAX, while 70,000 × 32,000 = 2,240,000,000 does not.
    TempDir scratch;
    const std::string path = scratch.file("wide.otf");
    OmbrixTest::OpenTypeFontOptions options;
    options.unitsPerEm = 16;
    options.squareUnits = 8;
    options.squareAdvance = 2000;
    options.stroke = u'\u0416'; // out of ASCII, so that no glyph is 25 em high
    OmbrixTest::writeOpenTypeFont(path, options);
    const auto wide = Ombrix::FreeTypeFont::load(path, Ombrix::FreeTypeFont::maxSize);
    ASSERT_TRUE(wide);
    const int advance = wide->getAdvance('A');
    ASSERT_EQ(advance, 32000);
    EXPECT_EQ(wide->getTextWidth(std::string(60000, 'A')), 60000 * advance);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(wide->getTextWidth(std::string(70000, 'A')), INT_MAX);
    EXPECT_EQ(log.lines(), Lines{"[WARNING] Text 2240000000 pixels wide measured as 2147483647, "
                                 "the widest an int holds"});
}

TEST_F(FreeTypeFontTest, DrawLeavesBlendingOffAndNoTextureBound) {
    // The empty text is included so that draw must reset this state even when it draws nothing.
    for (const std::string text : {"", "Ombrix"}) {
        SCOPED_TRACE(text);
        // Blending is switched on first, so the check shows draw turning it off rather than
        // finding it already off.
        glEnable(GL_BLEND);
        font->draw(5, 30, text, {0.7f, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
    }
}

TEST_F(FreeTypeFontTest, ColourAndCoverageMakeTheTextColour) {
    gl.clear(0.0f, 0.0f, 1.0f);
    font->draw(20, 60, "I", {1.0f, 0.0f, 0.0f, 1.0f});
    const Frame opaque = gl.read();
    // The middle of an I's stem is fully covered.
    const ReferenceGlyph glyph = referenceGlyph(24, 'I');
    // The centre of the I's bitmap in frame coordinates: the pen at 20, and the bitmap top at
    // baseline 60 minus glyph.top.
    const int x = 20 + glyph.left + glyph.width / 2;
    const int y = 60 - glyph.top + glyph.rows / 2;
    EXPECT_EQ(opaque.at(x, y), (OmbrixTest::Pixel{255, 0, 0, 255}));
    // Three rows above the glyph's top there is no coverage, so the blue background is untouched.
    EXPECT_EQ(opaque.at(x, 60 - glyph.top - 3), (OmbrixTest::Pixel{0, 0, 255, 255}));

    gl.clear(0.0f, 0.0f, 1.0f);
    // Half alpha blends red 255 × 0.5 ≈ 128 over blue, leaving blue at 255 × 0.5 ≈ 127.
    font->draw(20, 60, "I", {1.0f, 0.0f, 0.0f, 0.5f});
    const auto half = gl.read().at(x, y);
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_NEAR(half[2], 127, 1);
}

TEST_F(FreeTypeFontTest, UnloadableFontsAreReportedWithFreeTypesTextAndLeaveNoTextures) {
    const TempDir dir;
    const std::string garbage = dir.file("garbage.ttf");
    // The content is not a font, so the load fails on format; only the missing file's line carries
    // a Reason.
    writeFile(garbage, "this is not a font, not at all, though it is long enough");
    const std::string missing = dir.file("missing.ttf");
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {missing, "[ERROR] Error loading font file: cannot open resource. File: \"" + missing +
                      "\". Reason: no such file"},
        {garbage,
         "[ERROR] Error loading font file: unknown file format. File: \"" + garbage + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.clear();
        EXPECT_EQ(TextureProbe::namesKeptBy(
                      [&] { EXPECT_FALSE(Ombrix::FreeTypeFont::load(c.path, 24)); }),
                  0u);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(FreeTypeFontTest, LaterLoadsShareTheProgramAndTextFollowsTheWindowSize) {
    font->draw(0, 0, "x", whiteText);
    const GLint program = currentProgram();

    // Loading the same file at the same size again must also succeed without logging anything.
    const auto small = Ombrix::FreeTypeFont::load(fontPath, 12);
    const auto sameFileAgain = Ombrix::FreeTypeFont::load(fontPath, 24);
    ASSERT_TRUE(small);
    ASSERT_TRUE(sameFileAgain);
    EXPECT_TRUE(log.lines().empty());
    small->draw(0, 0, "x", whiteText);
    EXPECT_EQ(currentProgram(), program);

    const Frame before = drawn(*font, 50, 100, "Ombrix");
    gl.resize(800, 600);
    const Frame after = drawn(*font, 50, 100, "Ombrix");
    // The text keeps the same pixel box after the resize, so positions stay in window pixels.
    EXPECT_EQ(after.litBox(), before.litBox());
    glm::mat4 mvp(0.0f);
    glGetUniformfv(static_cast<GLuint>(program),
                   glGetUniformLocation(static_cast<GLuint>(program), "MVP"), glm::value_ptr(mvp));
    // The corner (800, 600) maps to clip (1, -1), so the projection tracks the new size and y
    // grows downward in window pixels.
    EXPECT_EQ(mvp * glm::vec4(800.0f, 600.0f, 0.0f, 1.0f), glm::vec4(1.0f, -1.0f, 0.0f, 1.0f));
}

// Runs in a child process so that the event manager singleton holds only what this load and draw
// register.
int drawingRegistersNoResizeHandler() {
    ChildChecks checks;
    OmbrixTest::GlContext::get();
    const auto font = Ombrix::FreeTypeFont::load(fontPath, 24);
    checks.expect(font != nullptr, "the font loads");
    font->draw(10, 40, "Ombrix", whiteText);
    checks.expectEqual(resizeHandlers(), std::size_t{0}, "resize handlers");
    return checks.result();
}

// The render context follows the window size itself: nothing listens for WindowResize.
TEST(FreeTypeFontProcess, DrawingRegistersNoResizeHandler) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(drawingRegistersNoResizeHandler);
}

int firstLoadWithoutFragmentShader() {
    ChildChecks checks;
    OmbrixTest::GlContext::get();
    // Made absolute before the working directory changes, so the font still opens while the
    // shaders are looked up in the temporary directory.
    const std::string font = std::filesystem::absolute(fontPath).string();
    const TempDir dir;
    std::filesystem::create_directories(dir.get() / "shaders");
    // Only the vertex shader is copied, which leaves the fragment shader missing.
    std::filesystem::copy_file("shaders/fontShader.vert", dir.get() / "shaders/fontShader.vert");
    const OmbrixTest::CurrentDirectory inside(dir.get());
    // Names the missing file and where it was looked for.
    const std::string failure = "Failed to create shader for FreeTypeFont! File: "
                                "\"shaders/fontShader.frag\". Working directory: \"" +
                                std::filesystem::current_path().u8string() + "\"";
    OmbrixTest::LogCapture log;
    const GLuint kept = TextureProbe::namesKeptBy([&] {
        checks.expectRuntimeError([&] { static_cast<void>(Ombrix::FreeTypeFont::load(font, 24)); },
                                  failure);
    });
    checks.expectEqual(log.lines(),
                       Lines{"[ERROR] Error loading shader: shaders/fontShader.frag. Reason: no "
                             "such file",
                             "[FATAL] " + failure},
                       "log");
    // The glyph textures made before shader creation failed must all be released.
    checks.expectEqual(kept, 0u, "glyph textures left behind");
    return checks.result();
}

TEST(FreeTypeFontDeathTest, MissingFragmentShaderOnFirstLoadIsFatal) {
    // Runs in its own process so that no earlier load in this process has already built the shared
    // program.
    OMBRIX_EXPECT_IN_OWN_PROCESS(firstLoadWithoutFragmentShader);
}

TEST(FreeTypeErrors, TextsAreFreeTypesOwnAndUnknownCodesAreEmpty) {
    // Codes with no known text map to an empty string instead of null.
    const std::pair<int, const char*> cases[] = {
        {FT_Err_Ok, "no error"},
        {FT_Err_Cannot_Open_Resource, "cannot open resource"},
        {FT_Err_Unknown_File_Format, "unknown file format"},
        {FT_Err_Out_Of_Memory, "out of memory"},
        {FT_Err_Invalid_Pixel_Size, "invalid pixel size"},
        {0xBA, "Font glyphs corrupted or missing fields"},
        {0x0D, ""},
        {0x19, ""},
        {-1, ""},
        {0x1000, ""},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(Ombrix::FreeTypeFont::errorText(code), text) << code;
        // Asking again, now that the lookup has added an entry, gives the same answer.
        EXPECT_EQ(Ombrix::FreeTypeFont::errorText(code), text) << code;
    }
    // Every code below 0x100 that FreeType names must give FreeType's own string.
    for (int code = 0; code < 0x100; ++code) {
        if (const char* own = FT_Error_String(code)) {
            EXPECT_EQ(Ombrix::FreeTypeFont::errorText(code), own) << code;
        }
    }
}

} // namespace
