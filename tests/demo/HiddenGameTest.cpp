/*
 * Tests the rules of HiddenGame: a turn shows its circles for 5 s, moves them for 10 s, waits in
 * Pick for left-button releases, then shows the result for 5 s before a new turn.
 * Application::setWindowSize sets the size the game reads for its layout and its walls, and
 * setCircles replaces the layout with known positions so that clicks, bounces and collisions are
 * checked against exact numbers. Layout rules are checked over many seeds, and the levels run from
 * one target up to eight.
 */
#include "demo/HiddenGame.hpp"

#include <Ombrix/core/Application.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using Demo::Circle;
using Demo::CircleKind;
using Demo::HiddenGame;
using Demo::Phase;
using Ombrix::Application;
using Ombrix::MouseButtonEvent;

// 10000 such steps cover 50 s, more than the 20 s that a turn's timed phases take together.
constexpr float step = 0.005f;

int countKind(const HiddenGame& game, CircleKind kind) {
    const auto& circles = game.getCircles();
    return static_cast<int>(std::count_if(circles.begin(), circles.end(),
                                          [kind](const Circle& c) { return c.kind == kind; }));
}

void release(HiddenGame& game, int x, int y, std::uint8_t button = 1) {
    game.onMouseButton(MouseButtonEvent(false, button, x, y));
}

// Runs fixed steps until the phase changes to `phase`; fails instead of looping for ever.
void runUntil(HiddenGame& game, Phase phase) {
    // A failing ASSERT here ends only this helper, so the caller goes on with whatever phase the
    // game has.
    for (int i = 0; i < 10000 && game.getPhase() != phase; ++i) {
        game.update(step);
    }
    ASSERT_EQ(game.getPhase(), phase);
}

// Sixteen resting circles on a 4 × 4 grid 70 pixels apart, well inside an 800 × 600 or
// 640 × 480 window; the first `targets` are targets.
HiddenGame::Circles grid(int targets = 0) {
    // Value-initialized, so every velocity is zero and the circles rest.
    HiddenGame::Circles circles{};
    for (int i = 0; i < HiddenGame::circleCount; ++i) {
        auto& circle = circles[static_cast<std::size_t>(i)];
        // Circle i sits in column i % 4 and row i / 4: circle 5 at (270, 220), circle 15 at (410,
        // 360).
        circle.x = static_cast<float>(200 + 70 * (i % 4));
        circle.y = static_cast<float>(150 + 70 * (i / 4));
        circle.kind = i < targets ? CircleKind::Target : CircleKind::Decoy;
    }
    return circles;
}

// Plays the current turn to Pick and replaces the layout with the grid, keeping the number
// of targets the game chose, so that clicks land on known centres.
void pickOnGrid(HiddenGame& game) {
    runUntil(game, Phase::Pick);
    // The game's target count equals its level, as EachSuccessAddsATargetUpToEight checks, so
    // grid(level) keeps it.
    game.setCircles(grid(game.getLevel()));
}

class HiddenGameTest : public ::testing::Test {
protected:
    // The tests change the size and the game reads it, so each starts from 800 × 600.
    void SetUp() override { Application::setWindowSize(800, 600); }

    HiddenGame game{1};
};

TEST_F(HiddenGameTest, StartsAtLevelOneShowingForFiveSeconds) {
    EXPECT_EQ(game.getPhase(), Phase::Show);
    EXPECT_EQ(game.getTimer(), 5.0f);
    EXPECT_EQ(game.getLevel(), 1);
    // At level one there is one target still to find.
    EXPECT_EQ(game.getRemaining(), 1);
}

TEST_F(HiddenGameTest, EveryLayoutKeepsWholePixelCentresInsideTheBorderAndApart) {
    struct Window {
        int width;
        int height;
    };
    for (const Window window : {Window{800, 600}, Window{640, 480}, Window{500, 420}}) {
        Application::setWindowSize(window.width, window.height);
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            HiddenGame layout(seed);
            layout.newTurn();
            const auto& circles = layout.getCircles();
            const std::string where = std::to_string(window.width) + "x" +
                                      std::to_string(window.height) + " seed " +
                                      std::to_string(seed);
            // The inner loop checks each pair once, every earlier circle against circle i.
            for (std::size_t i = 0; i < circles.size(); ++i) {
                const Circle& c = circles[i];
                ASSERT_EQ(c.x, std::floor(c.x)) << where;
                ASSERT_EQ(c.y, std::floor(c.y)) << where;
                // A 32-pixel margin on every side: at 500 × 420 the centres lie within 32..468 by
                // 32..388.
                ASSERT_GE(c.x, 32.0f) << where;
                ASSERT_LE(c.x, static_cast<float>(window.width - 32)) << where;
                ASSERT_GE(c.y, 32.0f) << where;
                ASSERT_LE(c.y, static_cast<float>(window.height - 32)) << where;
                // Whatever its direction, each starting velocity has length one.
                ASSERT_NEAR(std::hypot(c.vx, c.vy), 1.0f, 1e-5f) << where;
                for (std::size_t j = 0; j < i; ++j) {
                    ASSERT_GE(std::hypot(c.x - circles[j].x, c.y - circles[j].y), 64.0f)
                        << where << ", circles " << j << " and " << i;
                }
            }
            // Level one: one target among sixteen circles.
            ASSERT_EQ(countKind(layout, CircleKind::Target), 1) << where;
            ASSERT_EQ(countKind(layout, CircleKind::Decoy), 15) << where;
        }
    }
}

// Two whole-pixel centres are exactly 64 apart only when they share a row or a column; some
// seed lays out such a pair, and the draw keeps it.
TEST_F(HiddenGameTest, CentresExactly64ApartAreAllowed) {
    bool found = false;
    // Stops at the first seed that lays out such a pair.
    for (std::uint32_t seed = 0; seed < 100000 && !found; ++seed) {
        HiddenGame layout(seed);
        layout.newTurn();
        const auto& circles = layout.getCircles();
        for (std::size_t i = 0; i < circles.size() && !found; ++i) {
            for (std::size_t j = 0; j < i && !found; ++j) {
                found =
                    std::hypot(circles[i].x - circles[j].x, circles[i].y - circles[j].y) == 64.0f;
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(HiddenGameTest, LayoutFollowsTheWindowSizeAtEachNewTurn) {
    // In 300 × 200 the margin caps centres at 300 − 32 = 268 and 200 − 32 = 168.
    Application::setWindowSize(300, 200);
    game.newTurn();
    for (const Circle& c : game.getCircles()) {
        EXPECT_LE(c.x, 268.0f);
        EXPECT_LE(c.y, 168.0f);
    }
    Application::setWindowSize(800, 600);
    game.newTurn();
    float right = 0.0f;
    float bottom = 0.0f;
    for (const Circle& c : game.getCircles()) {
        right = std::max(right, c.x);
        bottom = std::max(bottom, c.y);
    }
    // Back at 800 × 600 some centre lies beyond those caps, which a layout kept from the old size
    // could not give.
    EXPECT_GT(right, 268.0f);
    EXPECT_GT(bottom, 168.0f);
}

// A window without room for sixteen free spots: newTurn gives up drawing after a bounded
// number of attempts per circle and still leaves every centre inside the border.
TEST_F(HiddenGameTest, TooSmallWindowStillEndsTheLayout) {
    struct Window {
        int width;
        int height;
    };
    for (const Window window : {Window{200, 200}, Window{64, 64}, Window{40, 30}}) {
        Application::setWindowSize(window.width, window.height);
        game.newTurn();
        // Where the window is narrower than two margins the range shrinks to the single value 32:
        // at 40 × 30, 40 − 32 = 8 and 30 − 32 = −2, so every centre must sit at exactly (32, 32);
        // at 200 × 200 the cap is 168.
        const float right = std::max(32.0f, static_cast<float>(window.width - 32));
        const float bottom = std::max(32.0f, static_cast<float>(window.height - 32));
        for (const Circle& c : game.getCircles()) {
            EXPECT_GE(c.x, 32.0f);
            EXPECT_LE(c.x, right);
            EXPECT_GE(c.y, 32.0f);
            EXPECT_LE(c.y, bottom);
            EXPECT_FALSE(std::isnan(c.vx) || std::isnan(c.vy));
        }
        EXPECT_EQ(countKind(game, CircleKind::Target), 1);
    }
}

TEST_F(HiddenGameTest, PhasesRunForFiveAndTenSecondsThenWaitForThePlayer) {
    game.newTurn();
    game.update(5.0f);
    EXPECT_EQ(game.getPhase(), Phase::Show) << "a timer of exactly zero has not run out";
    game.update(0.001f);
    EXPECT_EQ(game.getPhase(), Phase::Move);
    // The overshoot of 0.001 s is not carried: Move starts at exactly 10 s.
    EXPECT_EQ(game.getTimer(), 10.0f);

    game.update(10.0f);
    EXPECT_EQ(game.getPhase(), Phase::Move);
    game.update(0.001f);
    EXPECT_EQ(game.getPhase(), Phase::Pick);
    // Pick has no countdown: the timer reads −1, and even 1000 s leave the phase as it is.
    EXPECT_EQ(game.getTimer(), -1.0f);

    game.update(1000.0f);
    EXPECT_EQ(game.getPhase(), Phase::Pick);
    EXPECT_EQ(game.getTimer(), -1.0f);
}

TEST_F(HiddenGameTest, ResultLastsFiveSecondsThenANewTurnIsShown) {
    game.newTurn();
    pickOnGrid(game);
    // At level one the only target is grid circle 0, centred at (200, 150).
    release(game, 200, 150);
    ASSERT_EQ(game.getPhase(), Phase::Result);
    EXPECT_EQ(game.getTimer(), 5.0f);

    game.update(5.0f);
    EXPECT_EQ(game.getPhase(), Phase::Result);
    game.update(0.001f);
    EXPECT_EQ(game.getPhase(), Phase::Show);
    EXPECT_EQ(game.getTimer(), 5.0f);
    // The success raised the level to two, so the new turn lays out two targets.
    EXPECT_EQ(countKind(game, CircleKind::Target), 2);
    EXPECT_EQ(game.getRemaining(), 2);
    EXPECT_NE(game.getCircles()[0].x, 200.0f) << "the grid is replaced by a new layout";
}

TEST_F(HiddenGameTest, CirclesStandStillOutsideMove) {
    game.newTurn();
    const auto before = game.getCircles();
    // 4 s is still inside the 5 s of Show.
    game.update(4.0f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(game.getCircles()[i].x, before[i].x);
        EXPECT_EQ(game.getCircles()[i].y, before[i].y);
    }
}

struct WallCase {
    const char* name;
    int width;
    int height;
    Circle start;
    Circle expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WallCase& c, std::ostream* out) {
    *out << c.name;
}

class HiddenGameWalls : public ::testing::TestWithParam<WallCase> {};

// One step of 1/16 s moves a unit velocity by exactly 16 pixels.
TEST_P(HiddenGameWalls, ClampToTheBorderAndReverseTheVelocityComponent) {
    const WallCase& wall = GetParam();
    Application::setWindowSize(wall.width, wall.height);
    HiddenGame game(1);
    // 5.5 s ends Show and enters Move with a full 10 s, so the next step moves the circles.
    game.update(5.5f);
    ASSERT_EQ(game.getPhase(), Phase::Move);

    // The resting grid keeps the other circles well away from the walls and from circle 0.
    auto circles = grid();
    circles[0] = wall.start;
    game.setCircles(circles);
    // 16 pixels per step: Left goes 40 → 24, past the margin of 32, so it is clamped to 32 and vx
    // turns to +1; LandsOnLeftEdge goes 48 → 32, on the margin, and keeps its velocity; Right goes
    // 760 → 776, past 800 − 32 = 768.
    game.update(1.0f / 16.0f);

    const Circle& moved = game.getCircles()[0];
    EXPECT_EQ(moved.x, wall.expected.x);
    EXPECT_EQ(moved.y, wall.expected.y);
    EXPECT_EQ(moved.vx, wall.expected.vx);
    EXPECT_EQ(moved.vy, wall.expected.vy);
}

// The smaller window's walls are at 640 − 32 = 608 and 480 − 32 = 448.
INSTANTIATE_TEST_SUITE_P(
    HiddenGame, HiddenGameWalls,
    ::testing::Values(WallCase{"Left", 800, 600, {40, 60, -1, 0}, {32, 60, 1, 0}},
                      WallCase{"LandsOnLeftEdge", 800, 600, {48, 60, -1, 0}, {32, 60, -1, 0}},
                      WallCase{"Right", 800, 600, {760, 60, 1, 0}, {768, 60, -1, 0}},
                      WallCase{"Top", 800, 600, {60, 40, 0, -1}, {60, 32, 0, 1}},
                      WallCase{"Bottom", 800, 600, {60, 560, 0, 1}, {60, 568, 0, -1}},
                      WallCase{"Corner", 800, 600, {760, 560, 1, 1}, {768, 568, -1, -1}},
                      WallCase{"RightOfSmallerWindow", 640, 480, {600, 60, 1, 0}, {608, 60, -1, 0}},
                      WallCase{
                          "BottomOfSmallerWindow", 640, 480, {60, 440, 0, 1}, {60, 448, 0, -1}}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.name; });

TEST_F(HiddenGameTest, WallsFollowTheWindowSizeAtEveryStep) {
    game.update(5.5f);
    auto circles = grid();
    // Moving right from 620: 636 after one step at 800 × 600, well within 768.
    circles[0] = Circle{620, 60, 1, 0};
    game.setCircles(circles);

    game.update(1.0f / 16.0f);
    EXPECT_EQ(game.getCircles()[0].x, 636.0f);
    // Shrinking the window moves the wall to 608, so the next step's 652 is clamped and reversed.
    Application::setWindowSize(640, 480);
    game.update(1.0f / 16.0f);
    EXPECT_EQ(game.getCircles()[0].x, 608.0f);
    EXPECT_EQ(game.getCircles()[0].vx, -1.0f);
}

struct CollisionCase {
    const char* name;
    Circle a;
    Circle b;
    // After the step: centres and velocities.
    Circle movedA;
    Circle movedB;
};

void PrintTo(const CollisionCase& c, std::ostream* out) {
    *out << c.name;
}

class HiddenGameCollisions : public ::testing::TestWithParam<CollisionCase> {};

// A step of 1/256 s moves each circle by its velocity in pixels, before the pair pass.
TEST_P(HiddenGameCollisions, SetCloseCirclesExactly64ApartAndExchangeNormalVelocities) {
    const CollisionCase& collision = GetParam();
    Application::setWindowSize(800, 600);
    HiddenGame game(1);
    game.update(5.5f);
    auto circles = grid();
    circles[0] = collision.a;
    circles[1] = collision.b;
    game.setCircles(circles);

    game.update(1.0f / 256.0f);

    const Circle& a = game.getCircles()[0];
    const Circle& b = game.getCircles()[1];
    // Allows for the float arithmetic of the push and the exchange, such as 0.6 × 7 in Diagonal.
    constexpr float tolerance = 1e-3f;
    EXPECT_NEAR(a.x, collision.movedA.x, tolerance);
    EXPECT_NEAR(a.y, collision.movedA.y, tolerance);
    EXPECT_NEAR(b.x, collision.movedB.x, tolerance);
    EXPECT_NEAR(b.y, collision.movedB.y, tolerance);
    EXPECT_NEAR(a.vx, collision.movedA.vx, tolerance);
    EXPECT_NEAR(a.vy, collision.movedA.vy, tolerance);
    EXPECT_NEAR(b.vx, collision.movedB.vx, tolerance);
    EXPECT_NEAR(b.vy, collision.movedB.vy, tolerance);
}

// HeadOn: 24 of overlap, so each is pushed 12 off along x, and the velocity 1 along x passes from
// a to b. Diagonal: each is pushed 7 along (0.6, 0.8), so a lands at (600 − 4.2, 500 − 5.6); the
// normal components, 0.6 for a and 0.8 for b, are swapped, so a gains 0.2 × (0.6, 0.8) = (0.12,
// 0.16) and b loses as much. Coincident: pushed 32 each way. Exactly64ApartStayPut: only pairs
// closer than 64 are pushed.
INSTANTIATE_TEST_SUITE_P(
    HiddenGame, HiddenGameCollisions,
    ::testing::Values(
        // Moved to (600, 500) and (640, 500): 40 apart about x 620.
        CollisionCase{
            "HeadOn", {599, 500, 1, 0}, {640, 500, 0, 0}, {588, 500, 0, 0}, {652, 500, 1, 0}},
        // Moved to (600, 500) and (630, 540): 50 apart along (0.6, 0.8) about (615, 520).
        CollisionCase{"Diagonal",
                      {599, 500, 1, 0},
                      {630, 539, 0, 1},
                      {595.8f, 494.4f, 1.12f, 0.16f},
                      {634.2f, 545.6f, -0.12f, 0.84f}},
        // Already separating: the components along the normal are exchanged all the same.
        CollisionCase{
            "Separating", {601, 500, -1, 0}, {639, 500, 1, 0}, {588, 500, 1, 0}, {652, 500, -1, 0}},
        // Coincident centres have no normal of their own; they part along x.
        CollisionCase{
            "Coincident", {600, 500, 0, 0}, {600, 500, 0, 0}, {568, 500, 0, 0}, {632, 500, 0, 0}},
        CollisionCase{"Exactly64ApartStayPut",
                      {600, 500, 0, 0},
                      {664, 500, 0, 0},
                      {600, 500, 0, 0},
                      {664, 500, 0, 0}}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.name; });

TEST_F(HiddenGameTest, AClickExactly32PixelsFromACentreMisses) {
    game.newTurn();
    pickOnGrid(game);
    // Each of these lies exactly 32 from the target at (200, 150) and more than 32 from every
    // other grid centre, so none hits a circle.
    for (const auto& [x, y] : {std::pair{232, 150}, {168, 150}, {200, 182}, {200, 118}}) {
        release(game, x, y);
    }
    EXPECT_EQ(game.getPhase(), Phase::Pick);
    EXPECT_EQ(countKind(game, CircleKind::Target), 1);
    EXPECT_EQ(countKind(game, CircleKind::WrongPick), 0);

    // 31 pixels away is inside, so the target is found.
    release(game, 231, 150);
    EXPECT_EQ(game.getCircles()[0].kind, CircleKind::Found);
}

TEST_F(HiddenGameTest, OnlyALeftReleaseDuringPickPicks) {
    game.newTurn();
    release(game, static_cast<int>(game.getCircles()[0].x),
            static_cast<int>(game.getCircles()[0].y));
    EXPECT_EQ(countKind(game, CircleKind::Decoy) + countKind(game, CircleKind::Target), 16)
        << "a click during Show";
    game.update(5.5f);
    release(game, static_cast<int>(game.getCircles()[0].x),
            static_cast<int>(game.getCircles()[0].y));
    EXPECT_EQ(countKind(game, CircleKind::Decoy) + countKind(game, CircleKind::Target), 16)
        << "a click during Move";

    pickOnGrid(game);
    // A press of button 1 and releases of buttons 2 and 3, on the target and on a decoy, change
    // nothing.
    game.onMouseButton(MouseButtonEvent(true, 1, 200, 150));
    release(game, 200, 150, 2);
    release(game, 200, 150, 3);
    release(game, 270, 150, 3);
    EXPECT_EQ(game.getPhase(), Phase::Pick);
    EXPECT_EQ(game.getCircles()[0].kind, CircleKind::Target);
    EXPECT_EQ(game.getCircles()[1].kind, CircleKind::Decoy);

    release(game, 200, 150);
    ASSERT_EQ(game.getPhase(), Phase::Result);
    release(game, 270, 150);
    EXPECT_EQ(game.getCircles()[1].kind, CircleKind::Decoy) << "a click during Result";
    EXPECT_EQ(game.getLevel(), 2);
}

TEST_F(HiddenGameTest, FoundTargetClickedAgainChangesNothing) {
    game.newTurn();
    pickOnGrid(game);
    release(game, 200, 150);
    runUntil(game, Phase::Show);
    ASSERT_EQ(game.getLevel(), 2);

    pickOnGrid(game);
    release(game, 200, 150);
    ASSERT_EQ(game.getRemaining(), 1);
    // Another release on the already found circle 0: remaining stays at 1 and nothing is marked
    // wrong.
    release(game, 201, 151);
    EXPECT_EQ(game.getRemaining(), 1);
    EXPECT_EQ(game.getPhase(), Phase::Pick);
    EXPECT_EQ(game.getCircles()[0].kind, CircleKind::Found);
}

TEST_F(HiddenGameTest, AWrongPickEndsTheTurnAndKeepsTheLevel) {
    game.newTurn();
    pickOnGrid(game);
    release(game, 200, 150);
    runUntil(game, Phase::Show);
    pickOnGrid(game);

    release(game, 200, 150);
    // At level two circles 0 and 1 are targets; (410, 150) is circle 3, a decoy.
    release(game, 410, 150);
    EXPECT_EQ(game.getPhase(), Phase::Result);
    EXPECT_EQ(game.getTimer(), 5.0f);
    EXPECT_EQ(game.getCircles()[3].kind, CircleKind::WrongPick);
    EXPECT_EQ(game.getCircles()[1].kind, CircleKind::Target) << "the missed target stays";
    EXPECT_EQ(game.getLevel(), 2);

    runUntil(game, Phase::Show);
    EXPECT_EQ(countKind(game, CircleKind::Target), 2);
    EXPECT_EQ(game.getRemaining(), 2);
}

TEST_F(HiddenGameTest, EachSuccessAddsATargetUpToEight) {
    game.newTurn();
    for (int turn = 1; turn <= 10; ++turn) {
        const int level = game.getLevel();
        // Turns 1 to 10 give levels 1 to 8, then 8 and 8 again.
        ASSERT_EQ(level, std::min(turn, 8));
        ASSERT_EQ(countKind(game, CircleKind::Target), level);
        ASSERT_EQ(game.getRemaining(), level);

        pickOnGrid(game);
        for (int i = 0; i < level; ++i) {
            ASSERT_EQ(game.getPhase(), Phase::Pick);
            // The targets are the first level grid circles, so these are their centres, e.g. i = 5
            // at (270, 220).
            release(game, 200 + 70 * (i % 4), 150 + 70 * (i / 4));
        }
        ASSERT_EQ(game.getPhase(), Phase::Result);
        EXPECT_EQ(countKind(game, CircleKind::Found), level);
        runUntil(game, Phase::Show);
    }
}

} // namespace
