/*
 * Tests the demo Game: the window settings and F2 overlay toggle that initialize sets up, the text
 * of the frame counter, a whole seeded run in its own process whose launched mini-game must match
 * one drawn from the same seed, and the overlay's pixels in a shared test GL context. Key events
 * go through the EventManager singleton, except in the overlay fixture, which calls onKey
 * directly.
 */
#include "demo/Game.hpp"

#include "support/ChildChecks.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/SteppingClock.hpp"
#include "support/WorkingCopy.hpp"

#include "demo/HiddenMGState.hpp"
#include "engine/core/RunWithClock.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Screenshot.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Demo::Game;
using Ombrix::Application;
using Ombrix::KeyboardEvent;
using OmbrixTest::Frame;
using OmbrixTest::GlContext;

// Dispatching through the singleton manager makes the event reach every handler registered there,
// the game's included.
void key(bool pressed, SDL_Keycode code, std::uint16_t modifiers = 0) {
    KeyboardEvent event(pressed, code, modifiers);
    Ombrix::EventManager::instance()->dispatch(&event);
}

// The only test that initializes a Game: the manager keeps its key handler for good, so the
// game must live as long as the process.
TEST(Game, InitializeSetsTheWindowUpAndF2PressesToggleTheOverlay) {
    static Game game;
    OmbrixTest::LogCapture log;
    game.initialize();

    EXPECT_EQ(Application::getTitle(), "Demo Game - Ombrix Engine");
    EXPECT_EQ(Application::getWidth(), 800);
    EXPECT_EQ(Application::getHeight(), 600);
    EXPECT_EQ(Application::getVSync(), 0);
    EXPECT_FALSE(Application::isBorderless());
    EXPECT_EQ(log.count("[INFO] Demo Game initialized."), 1);

    struct Step {
        bool pressed;
        SDL_Keycode code;
        std::uint16_t modifiers;
        bool showing;
    };
    // Each row gives the state expected after its event: only an F2 press flips it, even a
    // repeated press or one with Shift held, while releases and other keys leave it. From false:
    // press true, release true, press false, repeat true, press false.
    const Step steps[] = {
        {true, SDLK_F2, 0, true},
        {false, SDLK_F2, 0, true},
        {true, SDLK_F2, 0, false},
        {true, SDLK_F2, 0, true}, // auto-repeat
        {true, SDLK_F2, 0, false},
        {false, SDLK_F2, 0, false},
        {true, SDLK_F1, 0, false},
        {true, SDLK_F3, 0, false},
        {true, SDLK_2, 0, false},
        {true, SDLK_F2, KMOD_LSHIFT, true},
        {false, SDLK_F2, KMOD_LSHIFT, true},
    };
    EXPECT_FALSE(game.isShowingFps());
    for (const Step& step : steps) {
        key(step.pressed, step.code, step.modifiers);
        EXPECT_EQ(game.isShowingFps(), step.showing)
            << (step.pressed ? "press of " : "release of ") << SDL_GetKeyName(step.code);
    }
}

TEST(Game, FpsTextHasNoPadding) {
    EXPECT_EQ(Game::fpsText(0), "FPS: 0");
    EXPECT_EQ(Game::fpsText(60), "FPS: 60");
    EXPECT_EQ(Game::fpsText(1234), "FPS: 1234");
}

// A whole run of a seeded game on a stepping clock: the splash, the menu, a release on "Hidden",
// then the first frame of the mini-game, and beside it the frames of mini-games made with that
// seed and with the next one.
class SeededRun : public Game {
public:
    explicit SeededRun(std::uint32_t seed) : Game(seed), seed(seed) {}

    void update(float dt) override {
        Game::update(dt);
        // Well after the splash's 600 steps.
        if (++updates == 800) {
            Ombrix::MouseButtonEvent release(false, 1, 260, 300);
            Ombrix::EventManager::instance()->dispatch(&release);
            clicked = true;
        }
    }

    // The iteration of the click still draws the menu; the next one draws the mini-game.
    void postRender() override {
        Game::postRender();
        // framesSinceClick counts only once clicked: the first postRender after the click returns
        // early, the second captures the mini-game's frame.
        if (!clicked || ++framesSinceClick < 2) {
            return;
        }
        launched = Ombrix::Screenshot::take();
        sameSeed = drawHidden(seed);
        nextSeed = drawHidden(seed + 1);
        // Quitting ends the run, so runWithClock returns with all three screenshots filled.
        quit();
    }

    Ombrix::Screenshot launched;
    Ombrix::Screenshot sameSeed;
    Ombrix::Screenshot nextSeed;

private:
    // Draws the game's own render first, then a new HiddenMGState of the given seed over it, and
    // reads the frame back.
    Ombrix::Screenshot drawHidden(std::uint32_t hiddenSeed) {
        render();
        Demo::HiddenMGState(hiddenSeed).render();
        return Ombrix::Screenshot::take();
    }

    std::uint32_t seed;
    int updates = 0;
    bool clicked = false;
    int framesSinceClick = 0;
};

int seededGameLaunchesThatSeedsMiniGame() {
    OmbrixTest::ChildChecks checks;
    SeededRun game(10);
    OmbrixTest::SteppingClock clock(1);
    // runWithClock drives the whole loop with the stepping clock in place of real time.
    checks.expectEqual(Ombrix::detail::runWithClock(&game, clock), 0, "run returns 0");
    // A width of 800, the window's, shows that the frame was really read back.
    checks.expectEqual(game.launched.getWidth(), 800, "the frame was read back");
    checks.expect(game.launched.getPixels() == game.sameSeed.getPixels(),
                  "the launched mini-game shows the seed's layout");
    checks.expect(game.sameSeed.getPixels() != game.nextSeed.getPixels(),
                  "another seed shows another layout");
    return checks.result();
}

// What the end-to-end play and tools/reliability/faults.sh rely on to replay a known game.
TEST(Game, ASeededGameLaunchesMiniGamesOfThatSeed) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(seededGameLaunchesThatSeedsMiniGame);
}

class GameOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an 800 × 600 black frame, so any lit pixel comes from the game.
        gl.resize(800, 600);
        gl.clear(0.0f, 0.0f, 0.0f);
    }

    // Calls the game's key handler directly with an F2 press, so the fixture needs neither
    // initialize nor a registered handler.
    void toggle() { game.onKey(KeyboardEvent(true, SDLK_F2, 0)); }

    GlContext& gl = GlContext::get();
    Game game;
};

TEST_F(GameOverlay, DrawsTheFigureInDarkRedBelowTheTopLeftCorner) {
    game.loadContent();
    game.postRender();
    const Frame off = gl.read();

    toggle();
    game.postRender();
    const Frame overlay = gl.read();

    // The reference: the same font and text drawn with the pen at (8, 32) in dark red on a cleared
    // frame must match the overlay's frame exactly.
    gl.clear(0.0f, 0.0f, 0.0f);
    const auto font = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 24);
    ASSERT_TRUE(font);
    font->draw(8.0f, 32.0f, "FPS: 0", {0.7f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(overlay == gl.read()) << "the overlay is \"FPS: 0\" with its pen at (8, 32)";

    // left starts at the width so that the first lit pixel lowers it.
    int left = overlay.width;
    int bottom = 0;
    int lit = 0;
    int brightest = 0;
    for (int y = 0; y < overlay.height; ++y) {
        for (int x = 0; x < overlay.width; ++x) {
            ASSERT_FALSE(off.lit(x, y)) << x << ", " << y;
            if (!overlay.lit(x, y)) {
                continue;
            }
            const auto pixel = overlay.at(x, y);
            // Lit overlay pixels carry red only, as the colour (0.7, 0, 0) gives.
            ASSERT_EQ(pixel[1], 0);
            ASSERT_EQ(pixel[2], 0);
            brightest = std::max<int>(brightest, pixel[0]);
            left = std::min(left, x);
            bottom = std::max(bottom, y);
            ++lit;
        }
    }
    EXPECT_GT(lit, 100);
    // 0.7 × 255 = 178.5, so the brightest red must be 178 or 179.
    EXPECT_NEAR(brightest, 0.7 * 255, 1.0);
    // The glyphs start at the pen's x of 8 or up to three pixels right of it, and their lowest row
    // lies from two rows short of the pen's y of 32 up to it.
    EXPECT_GE(left, 8);
    EXPECT_LE(left, 11);
    EXPECT_GE(bottom, 30);
    EXPECT_LE(bottom, 32);
}

TEST_F(GameOverlay, WithoutItsFontTheOverlayDrawsNothing) {
    OmbrixTest::WorkingCopy data({"fonts"});
    OmbrixTest::LogCapture log;
    game.loadContent();
    // The font cannot be opened here, and the log must name the file exactly once.
    EXPECT_EQ(log.count("[ERROR] Error loading font file: cannot open resource. File: "
                        "\"fonts/CabinBold.ttf\". Reason: no such file"),
              1);

    toggle();
    // The overlay is on, so a blank frame comes from the missing font and not from the toggle.
    ASSERT_TRUE(game.isShowingFps());
    game.postRender();
    const Frame frame = gl.read();
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            ASSERT_FALSE(frame.lit(x, y)) << x << ", " << y;
        }
    }
}

} // namespace
