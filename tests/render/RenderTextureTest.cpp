/*
 * Exercises RenderTexture. Drawing into one and then drawing its texture must reproduce a direct
 * draw pixel for pixel. begin and end must switch and restore the framebuffer binding, viewport
 * and view, including when textures are nested or released while begun. Misuse, out-of-range sizes
 * and a missing render context must be refused with an exact log line. Each TEST_F starts from the
 * cleared RenderFixture frame, and Bindings snapshots GL state so that a test can compare it whole
 * before and after a call. Two scenarios run through OMBRIX_EXPECT_IN_OWN_PROCESS and report
 * through ChildChecks: one drives a ScriptedApp for four frames, the other opens a hidden window
 * with no render context.
 */
#include "render/RenderFixture.hpp"
#include "support/ChildChecks.hpp"
#include "support/GlWindow.hpp"
#include "support/JournalState.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ombrix::Renderer;
using Ombrix::RenderTexture;
using Ombrix::View;
using OmbrixTest::Box;
using OmbrixTest::ChildChecks;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using Lines = std::vector<std::string>;

// Opaque reference colours compared with pixels read back; with alpha 255 they draw the same under
// any blending over the black clear.
constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel black{0, 0, 0, 255};

// A red first row, a blue last row and a green left half over a white right one between them:
// any flip or shift shows.
Pixel oriented(int x, int y, int width, int height) {
    // For the 60 x 40 picture used below: row 0 is red, row 39 blue, and on rows 1 to 38 columns 0
    // to 29 are green and 30 to 59 white.
    if (y == 0) {
        return red;
    }
    if (y == height - 1) {
        return blue;
    }
    return x < width / 2 ? green : white;
}

// What the current target holds where the viewport is, and how it is bound.
struct Bindings {
    // Zero is the default framebuffer; the fixture's frame is asserted to be a different one, so a
    // restore to zero cannot pass by accident.
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    std::array<GLint, 4> viewport{};

    // Queries the current GL context directly, so the snapshot reflects what is actually bound,
    // not what the engine believes.
    static Bindings now() {
        Bindings b;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.readFramebuffer);
        glGetIntegerv(GL_VIEWPORT, b.viewport.data());
        return b;
    }
    // All three fields must match; equality means both the target and its viewport were put back
    // exactly.
    bool operator==(const Bindings& other) const {
        return drawFramebuffer == other.drawFramebuffer &&
               readFramebuffer == other.readFramebuffer && viewport == other.viewport;
    }
};

// Holds the files the texture helpers are given, one directory per test.
class RenderTextureTest : public RenderFixture {
protected:
    TempDir dir;
};

// Direct route: picture at (15, 25). Indirect route: picture at (5, 15) in the texture, texture at
// (10, 10), and 10 + 5 = 15, 10 + 15 = 25. So every pixel must land in the same place, and a
// vertical flip of the texture's rows would swap the red and blue rows.
TEST_F(RenderTextureTest, WhatIsDrawnIntoItShowsUprightWhereverItIsDrawn) {
    const auto picture = OmbrixTest::makeTexture(
        dir, "oriented", 60, 40, [](int x, int y) { return oriented(x, y, 60, 40); });
    ASSERT_TRUE(picture);
    gl.clear(0.0f, 0.0f, 0.0f);
    Ombrix::Sprite::draw(picture, 15.0f, 25.0f);
    const Frame direct = gl.read();

    const auto target = RenderTexture::create(100, 80);
    ASSERT_TRUE(target);
    target->begin();
    // Clearing to opaque black makes the texture's unused area match the black frame around the
    // direct draw, so whole frames can be compared.
    Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
    Ombrix::Sprite::draw(picture, 5.0f, 15.0f);
    target->end();
    gl.clear(0.0f, 0.0f, 0.0f);
    Ombrix::Sprite::draw(target->getTexture(), 10.0f, 10.0f);

    // Frame equality covers the full 400 x 300 read, not just the picture.
    EXPECT_TRUE(gl.read() == direct);
    EXPECT_EQ(target->getTexture()->getWidth(), 100u);
    EXPECT_EQ(target->getTexture()->getHeight(), 80u);
}

TEST_F(RenderTextureTest, StartsTransparentAndClearFillsOnlyTheCurrentTarget) {
    const auto target = RenderTexture::create(8, 8);
    ASSERT_TRUE(target);
    // Blue background under alpha blending: a transparent texture leaves (4, 4) blue, where opaque
    // black would darken it.
    gl.clear(0.0f, 0.0f, 1.0f);
    Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
    Ombrix::Sprite::draw(target->getTexture(), 0.0f, 0.0f);
    EXPECT_EQ(gl.read().at(4, 4), blue) << "a new render texture is transparent";

    target->begin();
    // Only the 8 x 8 target is cleared; drawn at the origin, its pixel (4, 4) is red while (20,
    // 20), past its edge, keeps the frame's blue.
    Renderer::clear({1.0f, 0.0f, 0.0f, 1.0f});
    target->end();
    Ombrix::Sprite::draw(target->getTexture(), 0.0f, 0.0f);
    const Frame frame = gl.read();
    EXPECT_EQ(frame.at(4, 4), red);
    EXPECT_EQ(frame.at(20, 20), blue);
}

// An outer texture holds an inner one drawn into it, each ending back at what was current at
// its begin: the outer one, then the test's own framebuffer and viewport.
TEST_F(RenderTextureTest, NestedTexturesEndBackAtTheEnclosingTarget) {
    const auto square = OmbrixTest::solidTexture(dir, "square", 4, 4, green);
    ASSERT_TRUE(square);
    const auto outer = RenderTexture::create(200, 100);
    const auto inner = RenderTexture::create(30, 20);
    ASSERT_TRUE(outer && inner);
    const Bindings window = Bindings::now();
    ASSERT_NE(window.drawFramebuffer, 0) << "the tests draw into a framebuffer of their own";

    outer->begin();
    const Bindings intoOuter = Bindings::now();
    // The viewport takes the target's size, not the 400 x 300 frame's.
    EXPECT_EQ(intoOuter.viewport, (std::array<GLint, 4>{0, 0, 200, 100}));
    Renderer::clear({1.0f, 0.0f, 0.0f, 1.0f});
    inner->begin();
    EXPECT_EQ(Bindings::now().viewport, (std::array<GLint, 4>{0, 0, 30, 20}));
    Renderer::clear({0.0f, 0.0f, 1.0f, 1.0f});
    Ombrix::Sprite::draw(square, 2.0f, 3.0f);
    inner->end();
    // The inner end returns to the outer texture's binding and viewport, not to the window's.
    EXPECT_TRUE(Bindings::now() == intoOuter);
    Ombrix::Sprite::draw(inner->getTexture(), 50.0f, 60.0f);
    outer->end();
    EXPECT_TRUE(Bindings::now() == window);

    gl.clear(0.0f, 0.0f, 0.0f);
    Ombrix::Sprite::draw(outer->getTexture(), 100.0f, 100.0f);
    const Frame frame = gl.read();
    // Outer drawn at (100, 100) is 200 x 100, so the lit area runs inclusive from (100, 100) to
    // (299, 199); the red clear lights all of it.
    EXPECT_EQ(frame.litBox(), (Box{100, 100, 299, 199}));
    EXPECT_EQ(frame.at(110, 110), red);
    // Inner sits at (50, 60) in outer, which is at (100, 100), so its last pixel (29, 19) lands at
    // (179, 179) and shows the blue inner clear.
    EXPECT_EQ(frame.at(150 + 29, 160 + 19), blue);
    // The 4 x 4 square at (2, 3) covers inner columns 2 to 5 and rows 3 to 6: its corners are
    // green, while column 6 just past it is blue.
    EXPECT_EQ(frame.at(150 + 2, 160 + 3), green);
    EXPECT_EQ(frame.at(150 + 5, 160 + 6), green);
    EXPECT_EQ(frame.at(150 + 6, 160 + 6), blue);
}

// A render texture starts in its own pixels whatever view the window has, and the window's view
// is back after it.
TEST_F(RenderTextureTest, EachTargetHasItsOwnView) {
    const auto dot = OmbrixTest::solidTexture(dir, "dot", 2, 2, white);
    const auto target = RenderTexture::create(40, 40);
    ASSERT_TRUE(dot && target);
    const View zoomed({50, 50}, {100, 75});
    Renderer::setView(zoomed);

    target->begin();
    // Inside begin the view is the target's own 40 x 40, whatever the window's view was.
    EXPECT_EQ(Renderer::getView().getSize(), glm::vec2(40, 40));
    Renderer::clear({0, 0, 0, 1});
    Ombrix::Sprite::draw(dot, 10.0f, 12.0f);
    Renderer::setView(View({20, 20}, {20, 20})); // ends with the target
    target->end();
    // After end the zoomed window view is current again, and the view set inside the target is
    // gone.
    EXPECT_EQ(Renderer::getView().getSize(), zoomed.getSize());

    // With the window back on plain pixels, the 2 x 2 dot drawn at (10, 12) in the target lights
    // (10, 12) to (11, 13), proving the target drew in its own pixels.
    Renderer::resetView();
    gl.clear(0.0f, 0.0f, 0.0f);
    Ombrix::Sprite::draw(target->getTexture(), 0.0f, 0.0f);
    EXPECT_EQ(gl.read().litBox(), (Box{10, 12, 11, 13}));
}

TEST_F(RenderTextureTest, BeginTwiceOrEndWithoutBeginIsLoggedAndChangesNothing) {
    const auto target = RenderTexture::create(16, 16);
    ASSERT_TRUE(target);
    const Bindings window = Bindings::now();
    // end before any begin logs and must leave bindings untouched.
    target->end();
    EXPECT_TRUE(Bindings::now() == window);
    target->begin();
    const Bindings begun = Bindings::now();
    // A second begin logs and keeps the first one active; a single end then returns straight to
    // the window, so begin does not stack on itself.
    target->begin();
    EXPECT_TRUE(Bindings::now() == begun);
    target->end();
    EXPECT_TRUE(Bindings::now() == window);
    EXPECT_EQ(log.lines(), (Lines{"[ERROR] RenderTexture::end: not begun",
                                  "[ERROR] RenderTexture::begin: begun already"}));
}

// Ending an outer texture ends an inner one still begun; releasing one that is begun ends it.
TEST_F(RenderTextureTest, EndingOrReleasingAnEnclosingTextureUnwindsToTheWindow) {
    const Bindings window = Bindings::now();
    auto outer = RenderTexture::create(16, 16);
    const auto inner = RenderTexture::create(8, 8);
    ASSERT_TRUE(outer && inner);
    outer->begin();
    inner->begin();
    // Ending outer while inner is still begun unwinds both to the window; inner is then no longer
    // begun, so its own end is logged.
    outer->end();
    EXPECT_TRUE(Bindings::now() == window);
    inner->end();
    EXPECT_EQ(log.lines(), Lines{"[ERROR] RenderTexture::end: not begun"});

    outer->begin();
    inner->begin();
    // Releasing outer while both are begun must still restore the window. A clear at (100, 100),
    // beyond both textures' 16 and 8 pixels, must then land in the visible frame.
    outer.reset();
    EXPECT_TRUE(Bindings::now() == window);
    gl.clear(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(gl.read().at(100, 100), green);
}

TEST_F(RenderTextureTest, BatchesDrawIntoTheTargetCurrentAtTheirEnd) {
    const auto square = OmbrixTest::solidTexture(dir, "square", 4, 4, green);
    const auto target = RenderTexture::create(20, 20);
    ASSERT_TRUE(square && target);
    Ombrix::SpriteBatch batch;
    batch.begin();
    batch.draw(square, 1.0f, 1.0f);
    target->begin();
    Renderer::clear({0, 0, 0, 1});
    // The draw was recorded before the target began, but the batch ends inside it. The square
    // therefore goes into the target, and the frame stays unlit at (2, 2).
    batch.end();
    target->end();
    EXPECT_FALSE(gl.read().lit(2, 2));

    Ombrix::Sprite::draw(target->getTexture(), 0.0f, 0.0f);
    // Drawing the target at the origin shows the 4 x 4 square at (1, 1) to (4, 4).
    EXPECT_EQ(gl.read().litBox(), (Box{1, 1, 4, 4}));
}

TEST_F(RenderTextureTest, SizesOutsideWhatTheDriverTakesAreRefused) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The bound is the smallest of the texture limit and both viewport limits, so each case lies
    // just past the tightest one, and the message is expected to name the same bound.
    largest = std::min({largest, viewport[0], viewport[1]});
    const std::string range = " is outside 1 to " + std::to_string(largest) + " pixels";
    const struct {
        int width;
        int height;
    } cases[] = {{0, 10}, {10, 0}, {-4, 4}, {largest + 1, 1}, {1, largest + 1}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        // Cleared on every case, so each refusal's single line is compared alone.
        log.clear();
        EXPECT_FALSE(RenderTexture::create(c.width, c.height));
        EXPECT_EQ(log.lines(), Lines{"[ERROR] Unable to create render texture: " + size + range});
    }
}

// Compared whole with std::count, so the logged text must match exactly.
const std::string leftBegun =
    "[ERROR] A RenderTexture was still begun at the end of a frame: ended it so that the window "
    "shows the frame (end() it before the frame ends; said once)";

// A state leaves a render texture begun in its first and third frames: the engine ends it, so
// that every later frame draws into the window, and says so once.
int aTextureLeftBegunAtTheEndOfAFrame() {
    // Frames 1 and 3 begin the target and return without end; frames 2 and 4 check that drawing is
    // back on framebuffer 0 with a window-sized viewport, then screenshot a blue clear. A begin in
    // frame 3 would log "begun already" if frame 1's texture had stayed begun, which the last
    // check rules out.
    ChildChecks checks;
    OmbrixTest::ScriptedApp app;
    OmbrixTest::Journal journal;
    std::shared_ptr<RenderTexture> target;
    int frames = 0;
    OmbrixTest::LogCapture log;
    // The texture is made in onLoadContent, since creation without a render context is refused
    // (see createWithoutARenderContext).
    app.onLoadContent = [&] {
        target = RenderTexture::create(32, 32);
        checks.expect(target != nullptr, "render texture made");
        auto state = std::make_shared<OmbrixTest::JournalState>("S", journal);
        state->renderHook = [&] {
            ++frames;
            if (frames == 1 || frames == 3) {
                target->begin();
                Renderer::clear({1.0f, 0.0f, 0.0f, 1.0f});
                return;
            }
            const Bindings now = Bindings::now();
            const std::array<GLint, 4> window{0, 0, Ombrix::Application::getWidth(),
                                              Ombrix::Application::getHeight()};
            checks.expect(now.drawFramebuffer == 0 && now.viewport == window,
                          "frame " + std::to_string(frames) + " draws into the window");
            Renderer::clear({0.0f, 0.0f, 1.0f, 1.0f});
            const Ombrix::Screenshot shot = Ombrix::Screenshot::take();
            checks.expect(shot.getWidth() == window[2] && shot.at(5, 5) == blue,
                          "frame " + std::to_string(frames) + " shows in the window");
            // Quitting after frame 4 is what makes the frame count 4.
            if (frames == 4) {
                Ombrix::Application::quit();
            }
        };
        Ombrix::Application::setState(state);
    };
    checks.expectEqual(Ombrix::Application::run(&app), 0, "run");
    checks.expectEqual(frames, 4, "frames");
    const Lines lines = log.lines();
    // The texture is left begun twice, yet the message is expected exactly once.
    checks.expectEqual(std::count(lines.begin(), lines.end(), leftBegun), 1, "one Error line");
    checks.expect(std::none_of(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line == "[ERROR] RenderTexture::begin: begun already";
                               }),
                  "begun again in a later frame without complaint");
    target.reset();
    return checks.result();
}

TEST(RenderTextureDeathTest, OneLeftBegunAtTheEndOfAFrameIsEndedAndReported) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(aTextureLeftBegunAtTheEndOfAFrame);
}

int createWithoutARenderContext() {
    ChildChecks checks;
    // A hidden GL window is opened without going through Application::run, so there is no render
    // context and creation must be refused with a log line.
    OmbrixTest::GlWindow window("no render context", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    OmbrixTest::LogCapture log;
    checks.expect(!RenderTexture::create(16, 16), "no render texture");
    checks.expectEqual(log.lines(),
                       Lines{"[ERROR] Unable to create render texture: no OpenGL context yet: "
                             "create it in loadContent() or later"},
                       "log");
    return checks.result();
}

TEST(RenderTextureDeathTest, WithoutARenderContextNoneIsMade) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(createWithoutARenderContext);
}

} // namespace
