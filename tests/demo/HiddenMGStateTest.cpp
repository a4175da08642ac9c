/*
 * Tests HiddenMGState by steering its game with update(0.005f) and mouse clicks, then rendering
 * into the shared GL context and reading the frame back. Expected colours come from texels decoded
 * from the image files themselves, so a wrong image or a wrong placement both fail. Other tests
 * check that clicks dispatched through the EventManager reach the state only while it exists, and
 * that destroying a state sets the application time step to 5. They also check that two default
 * states lay out different circles, and how a missing image fails: the background at construction,
 * the choice image at the first Pick frame.
 */
#include "demo/HiddenMGState.hpp"

#include "support/CpuImage.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/WorkingCopy.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Demo::CircleKind;
using Demo::HiddenGame;
using Demo::HiddenMGState;
using Demo::Phase;
using Ombrix::Application;
using OmbrixTest::Frame;
using OmbrixTest::GlContext;

// Compared channel by channel; the stream operator below lets gtest print both sides of a failed
// comparison.
struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One opaque pixel of an image file, decoded independently of the engine's textures.
Rgb texel(const std::string& path, int x, int y) {
    // The image is loaded again on every call. A translucent texel would blend with the black
    // clear colour and would not match its raw value, so the check insists on full opacity.
    const auto p = OmbrixTest::CpuImage::load(path).at(x, y);
    EXPECT_EQ(p[3], 255) << path << " is not opaque at " << x << ", " << y;
    return {p[0], p[1], p[2]};
}

// Drops the frame's alpha, since only the colour the player sees is compared.
Rgb at(const Frame& frame, int x, int y) {
    const auto p = frame.at(x, y);
    return {p[0], p[1], p[2]};
}

// What the player sees at a circle's centre and at one more opaque point of the image drawn
// there: a 64 × 64 circle's texels (32, 32) and (20, 20), a 128 × 128 mark's (64, 64) and
// (64, 20).
enum class Look { Black, Red, Choice, Correct, Incorrect };

// The colour at the circle's centre, plus a second point given as an offset (dx, dy) from that
// centre.
struct Expected {
    Rgb centre;
    int dx;
    int dy;
    Rgb offset;
};

// This assumes each image is drawn centred on its circle. A 64 px circle's texel (32, 32) then
// lands on the centre, and (20, 20) lands 12 left and 12 up, hence -12, -12. A 128 px mark's (64,
// 64) is the centre, and (64, 20) is 44 up, hence 0, -44.
Expected expected(Look look) {
    const auto circle = [](const std::string& name) {
        const std::string path = "images/hidden/" + name + ".png";
        return Expected{texel(path, 32, 32), -12, -12, texel(path, 20, 20)};
    };
    const auto mark = [](const std::string& name) {
        const std::string path = "images/hidden/" + name + ".png";
        return Expected{texel(path, 64, 64), 0, -44, texel(path, 64, 20)};
    };
    switch (look) {
    case Look::Black:
        return circle("black");
    case Look::Red:
        return circle("red");
    case Look::Choice:
        return circle("choice");
    case Look::Correct:
        return mark("correct");
    case Look::Incorrect:
        break;
    }
    return mark("incorrect");
}

// One circle of each kind on whole pixels, far apart, the rest decoys.
HiddenGame::Circles layout() {
    // Circles fill rows of four: x = 100 + 150·(i % 4), y = 100 + 130·(i / 4), so circle 5 sits at
    // (250, 230).
    HiddenGame::Circles circles{};
    for (int i = 0; i < HiddenGame::circleCount; ++i) {
        auto& c = circles[static_cast<std::size_t>(i)];
        c.x = static_cast<float>(100 + 150 * (i % 4));
        c.y = static_cast<float>(100 + 130 * (i / 4));
        c.kind = CircleKind::Decoy;
    }
    // Indices 0 to 3 take the order that PhaseCase lists the kinds in, and index 3 stays a decoy.
    circles[0].kind = CircleKind::Target;
    circles[1].kind = CircleKind::Found;
    circles[2].kind = CircleKind::WrongPick;
    return circles;
}

struct PhaseCase {
    const char* name;
    Phase phase;
    Look target;
    Look found;
    Look wrongPick;
    Look decoy;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) {
    *out << c.name;
}

class HiddenMGStateLooks : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(HiddenMGStateLooks, EachKindShowsItsImageInEachPhase) {
    const PhaseCase& c = GetParam();
    GlContext& gl = GlContext::get();
    gl.resize(800, 600);
    HiddenMGState state(7);
    HiddenGame& game = state.getGame();

    // Steer the game with its own rules: steps up to the phase, and for Result a click on a
    // circle, which ends a first turn's Pick whatever the circle's kind.
    for (int i = 0; i < 20000 && game.getPhase() != c.phase && game.getPhase() != Phase::Pick;
         ++i) {
        // The loop halts at the wanted phase or at Pick, whichever comes first. The Result case
        // stops at Pick and reaches Result through the click below. The 20000 × 5 ms cap makes a
        // stuck game fail the assertion instead of hanging.
        state.update(0.005f);
    }
    // A released button 1 at circle 0's position is the click that ends the turn.
    if (c.phase == Phase::Result) {
        const auto& target = game.getCircles()[0];
        state.onMouseButton(Ombrix::MouseButtonEvent(false, 1, static_cast<int>(target.x),
                                                     static_cast<int>(target.y)));
    }
    ASSERT_EQ(game.getPhase(), c.phase);
    // Replaced only after the phase is reached, so each circle's pixels are checked at a known
    // spot whatever the seed placed.
    game.setCircles(layout());

    // Clearing to black makes any part of an image that is not drawn show up as a mismatch.
    gl.clear(0.0f, 0.0f, 0.0f);
    state.render();
    const Frame frame = gl.read();

    const Look looks[] = {c.target, c.found, c.wrongPick, c.decoy};
    for (int i = 0; i < 4; ++i) {
        const auto& circle = game.getCircles()[static_cast<std::size_t>(i)];
        const int x = static_cast<int>(circle.x);
        const int y = static_cast<int>(circle.y);
        const Expected want = expected(looks[i]);
        // The second point tells apart images whose centres happen to share a colour.
        EXPECT_EQ(at(frame, x, y), want.centre) << "circle " << i;
        EXPECT_EQ(at(frame, x + want.dx, y + want.dy), want.offset) << "circle " << i;
    }
}

// The third argument names each instance after its case, such as
// HiddenMGState/HiddenMGStateLooks.Pick.
INSTANTIATE_TEST_SUITE_P(
    HiddenMGState, HiddenMGStateLooks,
    ::testing::Values(
        PhaseCase{"Show", Phase::Show, Look::Red, Look::Black, Look::Black, Look::Black},
        PhaseCase{"Move", Phase::Move, Look::Black, Look::Black, Look::Black, Look::Black},
        PhaseCase{"Pick", Phase::Pick, Look::Choice, Look::Red, Look::Choice, Look::Choice},
        PhaseCase{"Result", Phase::Result, Look::Red, Look::Correct, Look::Incorrect, Look::Black}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return info.param.name; });

TEST(HiddenMGState, ClicksReachTheGameOnlyWhileTheStateLives) {
    GlContext::get().resize(800, 600);
    // Held in a shared_ptr so that reset() destroys the state while the EventManager singleton
    // lives on.
    auto state = std::make_shared<HiddenMGState>(3);
    HiddenGame& game = state->getGame();
    while (game.getPhase() != Phase::Pick) {
        state->update(0.005f);
    }
    auto circles = layout();
    // Circle 0 at (100, 100) is left as the only non-decoy, so the click below lands on the
    // target; the test expects Result and level 2.
    circles[1].kind = CircleKind::Decoy;
    circles[2].kind = CircleKind::Decoy;
    game.setCircles(circles);

    Ombrix::MouseButtonEvent click(false, 1, 100, 100);
    Ombrix::EventManager::instance()->dispatch(&click);
    EXPECT_EQ(game.getPhase(), Phase::Result);
    EXPECT_EQ(game.getLevel(), 2);

    state.reset();
    // Nothing is asserted here: the test passes if dispatching to a destroyed state neither
    // crashes nor touches the freed game.
    Ombrix::EventManager::instance()->dispatch(&click);
}

TEST(HiddenMGState, LeavingPutsTheStepLengthBackToFiveMilliseconds) {
    GlContext::get();
    // The step is set to 9 first, so reading 5 proves the destructor set it.
    Application::setTimeStep(9);
    { HiddenMGState state; }
    EXPECT_EQ(Application::getTimeStep(), 5u);
}

// Passes if any one coordinate of any circle differs between the two states.
TEST(HiddenMGState, EveryNewStateGetsItsOwnSeed) {
    GlContext::get().resize(800, 600);
    const HiddenMGState first;
    const HiddenMGState second;
    bool same = true;
    for (std::size_t i = 0; i < HiddenGame::circleCount; ++i) {
        same = same && first.getGame().getCircles()[i].x == second.getGame().getCircles()[i].x &&
               first.getGame().getCircles()[i].y == second.getGame().getCircles()[i].y;
    }
    EXPECT_FALSE(same);
}

TEST(HiddenMGState, WithoutItsBackgroundItLogsAndThrows) {
    GlContext::get();
    OmbrixTest::WorkingCopy data({"images/hidden/background.png"});
    OmbrixTest::LogCapture log;
    // Construction throws std::runtime_error and logs exactly these two lines, in this order.
    EXPECT_THROW(HiddenMGState(1), std::runtime_error);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[ERROR] Unable to load texture: images/hidden/background.png. "
                               "Reason: no such file",
                               "[FATAL] Sprite texture can't be null!"}));
}

TEST(HiddenMGState, AMissingCircleImageFailsAtTheFirstFrameThatNeedsIt) {
    GlContext& gl = GlContext::get();
    OmbrixTest::WorkingCopy data({"images/hidden/choice.png"});
    HiddenMGState state(1);
    gl.clear(0.0f, 0.0f, 0.0f);
    // Show renders without the choice image, so the failure is deferred until Pick needs it.
    EXPECT_NO_THROW(state.render()) << "Show needs no choice image";
    for (int i = 0; i < 20000 && state.getGame().getPhase() != Phase::Pick; ++i) {
        state.update(0.005f);
    }
    EXPECT_THROW(state.render(), std::runtime_error);
}

} // namespace
