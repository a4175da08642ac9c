/*
 * Exercises Renderer clearing, blend modes and the default view, plus calls made without a render
 * context, across sprites, sprite batches and two kinds of font. Blend tests clear to destination,
 * draw the half-transparent source in a chosen mode, and compare the pixel read back with
 * blended(), the same formula computed on the CPU, within 1 per channel. For text, glyphO uses a
 * reference rasterisation to pick a pixel fully covered by the O's stroke, so glyph coverage does
 * not scale the alpha, and a pixel in its empty middle. The no-context cases run in their own
 * processes through ChildChecks and compare the exact log lines.
 */
#include "render/RenderFixture.hpp"
#include "support/ChildChecks.hpp"
#include "support/GlWindow.hpp"
#include "support/ReferenceFont.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Ombrix::BlendMode;
using Ombrix::Renderer;
using OmbrixTest::ChildChecks;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using Lines = std::vector<std::string>;

const std::string fontPath = "fonts/CabinBold.ttf";

// What the target holds, and what is drawn over it at half opacity.
constexpr Pixel destination{51, 102, 153, 255};
// Alpha 128 is about 0.502, so source and destination contribute almost equally.
constexpr Pixel source{200, 100, 50, 128};

// Maps 0 to 255 bytes to 0 to 1 floats for colour arguments; source becomes about (0.784, 0.392,
// 0.196, 0.502).
glm::vec4 unit(const Pixel& p) {
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The colour channels the modes promise, computed on the CPU.
Pixel blended(BlendMode mode, const Pixel& src, const Pixel& dst) {
    // Red channel worked through, with a = 0.502: Alpha gives 200 * 0.502 + 51 * 0.498 = 125.8, so
    // 126; Add gives min(255, 100.4 + 51), so 151; Multiply gives 200 * 51 / 255 = 40; None keeps
    // 200. The alpha channel stays the destination's.
    const float a = src[3] / 255.0f;
    Pixel out = dst;
    for (int c = 0; c < 3; ++c) {
        const float s = src[c];
        const float d = dst[c];
        float value = s;
        switch (mode) {
        case BlendMode::None:
            break;
        case BlendMode::Alpha:
            value = s * a + d * (1.0f - a);
            break;
        case BlendMode::Add:
            value = std::min(255.0f, s * a + d);
            break;
        case BlendMode::Multiply:
            value = s * d / 255.0f;
            break;
        }
        out[c] = static_cast<std::uint8_t>(std::lround(value));
    }
    return out;
}

// Allows 1 per colour channel for GPU rounding; alpha is not compared.
bool near(const Pixel& seen, const Pixel& expected) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(seen[c] - expected[c]) > 1) {
            return false;
        }
    }
    return true;
}

std::string describe(const Pixel& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

const char* name(BlendMode mode) {
    switch (mode) {
    case BlendMode::None:
        return "None";
    case BlendMode::Alpha:
        return "Alpha";
    case BlendMode::Add:
        return "Add";
    case BlendMode::Multiply:
        // Multiply falls through to the final return, so every path returns a name.
        break;
    }
    return "Multiply";
}

constexpr BlendMode modes[] = {BlendMode::None, BlendMode::Alpha, BlendMode::Add,
                               BlendMode::Multiply};

class RendererTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Rebuilt before each test: a 16 x 16 texture in the source colour, and both font kinds
        // loaded from the same file at size 48.
        texture = OmbrixTest::solidTexture(dir, "source", 16, 16, source);
        ASSERT_TRUE(texture);
        font = Ombrix::FreeTypeFont::load(fontPath, 48);
        ASSERT_TRUE(font);
        shaped = Ombrix::Font::load(fontPath, 48);
        ASSERT_TRUE(shaped);
    }

    TempDir dir;
    std::shared_ptr<Ombrix::Texture> texture;
    std::shared_ptr<Ombrix::FreeTypeFont> font;
    std::shared_ptr<Ombrix::Font> shaped;
};

TEST_F(RendererTest, ClearFillsTheWholeTarget) {
    // The first colour maps exactly to destination: 0.2, 0.4 and 0.6 times 255 give 51, 102 and
    // 153.
    for (const glm::vec4 colour : {glm::vec4(0.2f, 0.4f, 0.6f, 1.0f), glm::vec4(1, 1, 1, 1)}) {
        Renderer::clear(colour);
        const Frame frame = gl.read();
        const Pixel expected{static_cast<std::uint8_t>(std::lround(colour.r * 255)),
                             static_cast<std::uint8_t>(std::lround(colour.g * 255)),
                             static_cast<std::uint8_t>(std::lround(colour.b * 255)), 255};
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // ASSERT stops at the first wrong pixel, rather than reporting all 120000.
                ASSERT_EQ(frame.at(x, y), expected) << x << ", " << y;
            }
        }
    }
}

// The glyph O is wholly covered at its stroke and not at all in its middle.
struct GlyphO {
    int strokeX;
    int strokeY;
    int middleX;
    int middleY;
};

GlyphO glyphO(int penX, int baseline) {
    const auto reference = OmbrixTest::ReferenceFont::render(fontPath, 48);
    const OmbrixTest::ReferenceGlyph glyph = reference->glyph('O');
    // glyph.top is measured up from the baseline, so the bitmap's first row is at baseline minus
    // top.
    const int top = baseline - glyph.top;
    const int middleRow = glyph.rows / 2;
    int stroke = -1;
    // Scans the middle row from the left for the first fully covered column; if none reaches 255,
    // stroke stays -1.
    for (int column = 0; column < glyph.width && stroke < 0; ++column) {
        if (glyph.coverage[static_cast<std::size_t>(middleRow * glyph.width + column)] == 255) {
            stroke = column;
        }
    }
    return {penX + glyph.left + stroke, top + middleRow, penX + glyph.left + glyph.width / 2,
            top + middleRow};
}

// Each mode as its formula says, for every kind of draw; afterwards the mode is still in
// force (for None: blending off).
TEST_F(RendererTest, EachBlendModeBlendsSpritesBatchesAndTextByItsFormula) {
    // Same pen position (100, 150) as the text draws below.
    const GlyphO o = glyphO(100, 150);
    const std::function<void()> sources[] = {
        [&] { Ombrix::Sprite::draw(texture, 100.0f, 100.0f); },
        [&] {
            Ombrix::SpriteBatch batch;
            batch.begin();
            batch.draw(texture, 100.0f, 100.0f);
            batch.end();
        },
        [&] { font->draw(100.0f, 150.0f, "O", unit(source)); },
        [&] { shaped->draw(100.0f, 150.0f, "O", unit(source)); },
        [&] {
            Ombrix::SpriteBatch batch;
            batch.begin();
            batch.drawText(shaped, 100.0f, 150.0f, "O", unit(source));
            batch.end();
        },
    };
    const char* kinds[] = {"sprite", "batch", "text", "shaped text", "batched text"};
    for (const BlendMode mode : modes) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(std::string(name(mode)) + ", " + kinds[kind]);
            Renderer::clear(unit(destination));
            Renderer::setBlendMode(mode);

            sources[kind]();

            const Frame frame = gl.read();
            // Kinds 0 and 1 are sprites, 2 to 4 text.
            const bool text = kind >= 2;
            // (104, 104) lies inside the 16 x 16 sprite drawn at (100, 100).
            const Pixel seen = text ? frame.at(o.strokeX, o.strokeY) : frame.at(104, 104);
            const Pixel expected = blended(mode, source, destination);
            EXPECT_TRUE(near(seen, expected))
                << describe(seen) << " against " << describe(expected);
            // (300, 250) is outside every draw and must keep the clear colour.
            EXPECT_EQ(frame.at(300, 250), destination) << "outside the draw";
            if (text) {
                EXPECT_EQ(frame.at(o.middleX, o.middleY), destination) << "inside the O";
            }
            // The chosen mode must still govern GL_BLEND after the draw.
            EXPECT_EQ(glIsEnabled(GL_BLEND), mode == BlendMode::None ? GL_FALSE : GL_TRUE);
        }
    }
}

// Text used to switch blending off behind the game's back, so that the next sprite's
// transparent pixels came out as a box.
TEST_F(RendererTest, ASpriteDrawnAfterTextStillBlends) {
    const std::function<void()> texts[] = {
        [&] {
            font->draw(10.0f, 60.0f, "Ombrix", {1.0f, 1.0f, 1.0f, 1.0f});
        },
        [&] {
            shaped->draw(10.0f, 60.0f, "Ombrix", {1.0f, 1.0f, 1.0f, 1.0f});
        },
    };
    for (const auto& text : texts) {
        Renderer::clear(unit(destination));
        Renderer::setBlendMode(BlendMode::Alpha);
        text();

        Ombrix::Sprite::draw(texture, 100.0f, 100.0f);

        const Pixel seen = gl.read().at(104, 104);
        EXPECT_TRUE(near(seen, blended(BlendMode::Alpha, source, destination))) << describe(seen);
    }
}

// A game that never chose a blend mode still sees text blended over the frame, and its own
// blending state as it left it; the next sprite draws as it would have without the text.
TEST_F(RendererTest, WithoutAChosenModeShapedTextBlendsAndPutsTheStateBack) {
    const GlyphO o = glyphO(100, 150);
    // No blend mode is chosen through Renderer, since the fixture starts without one; the test
    // sets GL blending itself. Shaped text must blend in both passes and leave GL_BLEND as it
    // found it. The following sprite then blends only when blending was on, and otherwise copies
    // the source colours as None does.
    for (const bool blending : {false, true}) {
        SCOPED_TRACE(blending ? "blending on" : "blending off");
        Renderer::clear(unit(destination));
        if (blending) {
            glEnable(GL_BLEND);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        shaped->draw(100.0f, 150.0f, "O", unit(source));
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, blending);
        Ombrix::Sprite::draw(texture, 200.0f, 100.0f);
        const Frame frame = gl.read();
        EXPECT_TRUE(
            near(frame.at(o.strokeX, o.strokeY), blended(BlendMode::Alpha, source, destination)));
        const Pixel sprite = frame.at(204, 104);
        EXPECT_TRUE(near(sprite, blending ? blended(BlendMode::Alpha, source, destination)
                                          : blended(BlendMode::None, source, destination)))
            << describe(sprite);
        // Turns blending off again before the next pass sets its own state.
        glDisable(GL_BLEND);
    }
}

TEST_F(RendererTest, WithoutAViewTheViewIsTheWindowsPixelsAndFollowsItsSize) {
    for (const glm::ivec2 size : {glm::ivec2(400, 300), glm::ivec2(640, 480)}) {
        // Resizing must move the default view with it: its size equals the pixels, its centre is
        // half of that, and it has no rotation.
        gl.resize(size.x, size.y);
        const Ombrix::View& view = Renderer::getView();
        EXPECT_EQ(view.getSize(), glm::vec2(size));
        EXPECT_EQ(view.getCenter(), glm::vec2(size) / 2.0f);
        EXPECT_EQ(view.getRotation(), 0.0f);
    }
}

int rendererWithoutARenderContext() {
    ChildChecks checks;
    // A hidden window makes GL calls such as glGenTextures work, but opens no render context.
    OmbrixTest::GlWindow window("no render context", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    GLuint name = 0;
    glGenTextures(1, &name);
    // Wraps a raw GL texture name, so the draw calls get a texture without going through a loader.
    const auto texture = std::make_shared<Ombrix::Texture>(name, 4, 4);
    OmbrixTest::LogCapture log;
    Renderer::clear({1.0f, 0.0f, 0.0f, 1.0f});
    Renderer::setBlendMode(BlendMode::Add);
    Renderer::setView(Ombrix::View({0.0f, 0.0f}, {10.0f, 10.0f}));
    Renderer::resetView();
    Ombrix::Sprite::draw(texture, 0.0f, 0.0f);
    Ombrix::SpriteBatch batch;
    batch.begin();
    batch.draw(texture, 0.0f, 0.0f);
    batch.end();
    const std::string reason = ": no OpenGL context yet: call it in loadContent() or later";
    // Every Renderer call logs, as do Sprite::draw and SpriteBatch::end; batch.begin and
    // batch.draw are expected to log nothing.
    checks.expectEqual(
        log.lines(),
        Lines{"[ERROR] Renderer::clear" + reason, "[ERROR] Renderer::setBlendMode" + reason,
              "[ERROR] Renderer::setView" + reason, "[ERROR] Renderer::resetView" + reason,
              "[ERROR] Sprite::draw" + reason, "[ERROR] SpriteBatch::end" + reason},
        "log");
    checks.expectEqual(batch.getDrawCalls(), 0, "draw calls");
    // setView must not have taken effect: the view is checked against 400 x 300, not the 10 x 10
    // set above.
    checks.expectEqual(Renderer::getView().getSize(), glm::vec2(400.0f, 300.0f), "view size");
    return checks.result();
}

// Before Application::run opens the render context, or after it has released it.
TEST(RendererDeathTest, WithoutARenderContextEachCallLogsAndDoesNothing) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(rendererWithoutARenderContext);
}

// A font is loaded and text drawn before any window: GLEW has no entry point yet, so a single
// GL call would crash.
int textBeforeAnyGl() {
    ChildChecks checks;
    OmbrixTest::LogCapture log;
    // Loading a font needs no GL; only drawing it is refused.
    const auto font = Ombrix::Font::load(fontPath, 24);
    checks.expectEqual(font != nullptr, true, "font");
    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    font->draw(0.0f, 20.0f, "Text ÀÉ", white);
    Ombrix::SpriteBatch batch;
    batch.begin();
    batch.drawText(font, 0.0f, 20.0f, "Text ÀÉ", white);
    batch.end();
    const std::string reason = ": no OpenGL context yet: call it in loadContent() or later";
    checks.expectEqual(
        log.lines(), Lines{"[ERROR] Font::draw" + reason, "[ERROR] SpriteBatch::drawText" + reason},
        "log");
    // The batch's drawText logged and recorded nothing, so end issues no draw call.
    checks.expectEqual(batch.getDrawCalls(), 0, "draw calls");
    return checks.result();
}

TEST(RendererDeathTest, TextBeforeAnyGlLogsAndDrawsNothing) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(textBeforeAnyGl);
}

} // namespace
