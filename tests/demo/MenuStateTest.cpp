#include "demo/MenuState.hpp"

#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/WorkingCopy.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Demo::MenuState;
using Ombrix::Application;
using OmbrixTest::Box;
using OmbrixTest::Frame;
using OmbrixTest::GlContext;

template <typename E, typename... Args> void dispatch(Args... args) {
    E event(args...);
    Ombrix::EventManager::instance()->dispatch(&event);
}

class MenuStateTest : public ::testing::Test {
protected:
    void SetUp() override { gl.resize(800, 600); }

    void TearDown() override {
        // A launched mini-game is only requested; let it go with its registration.
        Application::setState(nullptr);
    }

    Frame draw(MenuState& menu) {
        gl.clear(0.0f, 0.0f, 0.0f);
        menu.render();
        return gl.read();
    }

    // The menu's background alone, for telling what the menu adds to it.
    Frame background() {
        gl.clear(0.0f, 0.0f, 0.0f);
        Ombrix::Sprite(Ombrix::Texture::load("images/menu.png"), 0.0f, 0.0f).draw();
        return gl.read();
    }

    GlContext& gl = GlContext::get();
};

bool differs(const Frame& a, const Frame& b, int x, int y) {
    const auto p = a.at(x, y);
    const auto q = b.at(x, y);
    return p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
}

TEST_F(MenuStateTest, HoveringTheEntryDarkensOnlyItsCaption) {
    MenuState menu;
    const Frame plain = draw(menu);

    dispatch<Ombrix::MouseMoveEvent>(300, 300, 0, 0);
    const Frame hovered = draw(menu);

    // Where a glyph covers a pixel fully, alpha 0.8 lets 0.8 × (0.5 − 0.2) of white through
    // more without the pointer.
    int darkest = 0;
    Box changed;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (!differs(plain, hovered, x, y)) {
                continue;
            }
            changed.add(x, y);
            const auto p = plain.at(x, y);
            const auto h = hovered.at(x, y);
            ASSERT_GT(p[0], h[0]);
            ASSERT_NEAR(p[0] - h[0], p[1] - h[1], 1);
            ASSERT_NEAR(p[0] - h[0], p[2] - h[2], 1);
            darkest = std::max(darkest, p[0] - h[0]);
        }
    }
    EXPECT_NEAR(darkest, 0.8 * 0.3 * 255, 2.0);
    // The caption's baseline is 20 pixels above the bottom of the 180 pixel frame at y 180.
    EXPECT_GE(changed.left, 140);
    EXPECT_LE(changed.right, 380);
    EXPECT_GE(changed.top, 340 - 24);
    EXPECT_LE(changed.bottom, 340 + 6);

    dispatch<Ombrix::MouseMoveEvent>(700, 100, 400, -200);
    EXPECT_TRUE(draw(menu) == plain);
}

TEST_F(MenuStateTest, CreditLineEndsAt788WithItsBaselineAt588) {
    MenuState menu;
    const Frame frame = draw(menu);
    const Frame bare = background();
    Box credit;
    for (int y = 400; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (differs(frame, bare, x, y)) {
                credit.add(x, y);
            }
        }
    }
    // The last glyph ends at most a few pixels before its advance; descenders reach below the
    // baseline, ascenders up to about 20 pixels above it at this size.
    EXPECT_LE(credit.right, 788);
    EXPECT_GE(credit.right, 784);
    EXPECT_LE(credit.bottom, 588 + 6);
    EXPECT_GE(credit.bottom, 588);
    EXPECT_GE(credit.top, 588 - 24);
    EXPECT_LE(credit.top, 588 - 10);
    EXPECT_GT(credit.right - credit.left, 300);
}

TEST_F(MenuStateTest, ALeftReleaseOnTheEntryLogsOneLaunch) {
    OmbrixTest::LogCapture log;
    auto menu = std::make_shared<MenuState>();
    log.clear();

    dispatch<Ombrix::MouseButtonEvent>(true, std::uint8_t{1}, 300, 300);
    dispatch<Ombrix::MouseButtonEvent>(false, std::uint8_t{3}, 300, 300);
    EXPECT_TRUE(log.lines().empty());

    dispatch<Ombrix::MouseButtonEvent>(false, std::uint8_t{1}, 300, 300);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[INFO] Launching Mini-Game: Hidden"});

    // Once the menu is gone its registrations are, too.
    menu.reset();
    Application::setState(nullptr);
    log.clear();
    dispatch<Ombrix::MouseButtonEvent>(false, std::uint8_t{1}, 300, 300);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MenuStateTest, WithoutItsFontTheMenuDrawsNoText) {
    OmbrixTest::WorkingCopy data({"fonts"});
    MenuState menu;
    dispatch<Ombrix::MouseMoveEvent>(300, 300, 0, 0);
    const Frame frame = draw(menu);
    const Frame bare = background();
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            // Only the entry's frame and picture are drawn over the background.
            if (x < 140 || x >= 380 || y < 180 || y >= 360) {
                ASSERT_FALSE(differs(frame, bare, x, y)) << x << ", " << y;
            }
        }
    }
}

struct MissingImage {
    const char* file;
    std::vector<std::string> lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MissingImage& c, std::ostream* out) {
    *out << c.file;
}

class MenuStateMissingImage : public ::testing::TestWithParam<MissingImage> {};

TEST_P(MenuStateMissingImage, ConstructionLogsAndThrows) {
    GlContext::get();
    OmbrixTest::WorkingCopy data({GetParam().file});
    OmbrixTest::LogCapture log;
    EXPECT_THROW(MenuState(), std::runtime_error);
    EXPECT_EQ(log.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    MenuState, MenuStateMissingImage,
    ::testing::Values(
        MissingImage{"images/menu.png",
                     {"[ERROR] Unable to load texture: images/menu.png. Reason: no such file",
                      "[FATAL] Sprite texture can't be null!"}},
        MissingImage{"images/minigame.png",
                     {"[ERROR] Unable to load texture: images/minigame.png. Reason: no such file",
                      "[FATAL] Missing mini-game background image. Can't continue."}}));

} // namespace
