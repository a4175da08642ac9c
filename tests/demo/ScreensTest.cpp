#include "support/CpuImage.hpp"
#include "support/GlContext.hpp"
#include "support/files/PngFile.hpp"

#include "demo/Game.hpp"
#include "demo/HiddenMGState.hpp"
#include "demo/MenuState.hpp"
#include "demo/SplashState.hpp"
#include <Ombrix/events/Event.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The demo's screens as a player sees them, frame for frame as the loop draws them (the game's
// render, the state's, the game's post-render), against reference frames kept in demo/screens.
// Everything is fixed: the mini-game's seed, its steps, the clicks, and the overlay's figure (0
// outside a run). When the art under data/ changes on purpose, the NAME-seen.png files that
// this test writes are the new references.
namespace {

using Demo::CircleKind;
using Demo::Game;
using Demo::HiddenGame;
using Demo::HiddenMGState;
using Demo::Phase;
using OmbrixTest::CpuImage;
using OmbrixTest::Frame;
using OmbrixTest::GlContext;

const float step = static_cast<float>(5u) / 1000.0f;
constexpr std::uint32_t seed = 20240611;

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        gl.resize(800, 600);
        game.loadContent();
    }

    Frame frame(Ombrix::State& state) {
        game.render();
        state.render();
        game.postRender();
        return gl.read();
    }

    // Compares the colour channels. A frame that differs, or has no reference, is written
    // beside the tests' data to be looked at.
    static void expectScreen(const std::string& name, const Frame& seen) {
        SCOPED_TRACE(name);
        const int differing = differingPixels(name, seen);
        EXPECT_EQ(differing, 0) << "pixels differ";
        if (differing == 0) {
            return;
        }
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < seen.height; ++y) {
            for (int x = 0; x < seen.width; ++x) {
                const auto p = seen.at(x, y);
                rgb.insert(rgb.end(), p.begin(), p.begin() + 3);
            }
        }
        OmbrixTest::writePng(name + "-seen.png", seen.width, seen.height,
                             OmbrixTest::PngColour::Rgb, rgb);
    }

    // Every pixel differs when the reference is missing or of another size.
    static int differingPixels(const std::string& name, const Frame& seen) {
        const std::string path = std::string(OMBRIX_DEMO_SCREENS) + "/" + name + ".png";
        std::optional<CpuImage> want;
        try {
            want = CpuImage::load(path);
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << error.what();
        }
        if (!want || want->getWidth() != seen.width || want->getHeight() != seen.height) {
            return seen.width * seen.height;
        }
        int differing = 0;
        for (int y = 0; y < seen.height; ++y) {
            for (int x = 0; x < seen.width; ++x) {
                const auto a = seen.at(x, y);
                const auto b = want->at(x, y);
                if ((a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) && differing++ == 0) {
                    ADD_FAILURE() << "first at " << x << ", " << y << ": " << int{a[0]} << ","
                                  << int{a[1]} << "," << int{a[2]} << " against " << int{b[0]}
                                  << "," << int{b[1]} << "," << int{b[2]};
                }
            }
        }
        return differing;
    }

    GlContext& gl = GlContext::get();
    Game game;
};

// Releases the left button over a circle's centre.
void click(HiddenMGState& state, const Demo::Circle& circle) {
    state.onMouseButton(
        Ombrix::MouseButtonEvent(false, 1, static_cast<int>(circle.x), static_cast<int>(circle.y)));
}

const Demo::Circle& first(const HiddenGame& game, CircleKind kind) {
    for (const Demo::Circle& circle : game.getCircles()) {
        if (circle.kind == kind) {
            return circle;
        }
    }
    throw std::logic_error("no circle of that kind");
}

void stepUntil(HiddenMGState& state, const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
        state.update(step);
    }
}

TEST_F(Screens, SplashMenuAndOverlayAreAsBefore) {
    Demo::SplashState splash;
    expectScreen("splash", frame(splash));

    Demo::MenuState menu;
    expectScreen("menu", frame(menu));

    // The pointer over the entry darkens its caption; F2 puts the figure over everything.
    menu.onMouseMove(Ombrix::MouseMoveEvent(300, 300, 0, 0));
    game.onKey(Ombrix::KeyboardEvent(true, SDLK_F2, 0));
    expectScreen("menu-hovered-overlay", frame(menu));
}

TEST_F(Screens, HiddenPhasesAreAsBefore) {
    HiddenMGState state(seed);
    HiddenGame& game = state.getGame();
    expectScreen("hidden-show", frame(state));

    stepUntil(state, [&] { return game.getPhase() == Phase::Move; });
    for (int i = 0; i < 400; ++i) {
        state.update(step);
    }
    expectScreen("hidden-move", frame(state));

    // A won first turn makes two targets in the second.
    stepUntil(state, [&] { return game.getPhase() == Phase::Pick; });
    click(state, first(game, CircleKind::Target));
    stepUntil(state, [&] { return game.getPhase() == Phase::Pick; });
    ASSERT_EQ(game.getLevel(), 2);
    click(state, first(game, CircleKind::Target));
    expectScreen("hidden-pick", frame(state));

    click(state, first(game, CircleKind::Decoy));
    ASSERT_EQ(game.getPhase(), Phase::Result);
    expectScreen("hidden-result", frame(state));
}

} // namespace
