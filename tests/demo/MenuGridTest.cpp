/*
 * Tests MenuGrid's layout and input handling on 240 × 180 entry frames. Entries fill two columns,
 * with frames at x 140 and 420 and rows at y 180 and 380. Hit testing counts a frame's far edge as
 * inside. Only a left-button release over an entry runs its callback and logs one launch line, and
 * hover follows each move event. The captionPen and creditPen arithmetic is checked with worked
 * widths.
 */
#include "demo/MenuGrid.hpp"

#include "support/LogCapture.hpp"

#include "demo/MenuState.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using Demo::MenuGrid;
using Ombrix::MouseButtonEvent;
using Ombrix::MouseMoveEvent;

// Each entry's frame size, which sets both its hit box and the caption centring.
constexpr int frameWidth = 240;
constexpr int frameHeight = 180;
// The one line logged for each launch of the entry named Hidden.
const std::string launchLine = "[INFO] Launching Mini-Game: Hidden";

class MenuGridTest : public ::testing::Test {
protected:
    MenuGridTest() : grid(frameWidth, frameHeight) {
        // Every fixture starts with one entry whose callback counts its launches.
        grid.addItem("Hidden", nullptr, [this] { ++launches; });
    }

    MenuGrid grid;
    int launches = 0;
};

struct Point {
    int x;
    int y;
    int slot; // -1 for none
};

// Entry 0 spans x 140 to 380 (140 + 240) and y 180 to 360, edges included. Point 381 or 361
// misses, and so do the gap between columns (381 to 419) and the gap between rows (361 to 379).
TEST_F(MenuGridTest, HitBoxesIncludeTheFarEdgesAndNothingBeyond) {
    grid.addItem("Second", nullptr, [] {});
    grid.addItem("Third", nullptr, [] {});
    grid.addItem("Fourth", nullptr, [] {});
    const Point points[] = {
        {140, 180, 0},  {380, 360, 0},  {381, 360, -1}, {380, 361, -1}, {139, 200, -1},
        {200, 179, -1}, {400, 200, -1}, {420, 180, 1},  {660, 360, 1},  {661, 300, -1},
        {140, 380, 2},  {420, 380, 3},  {660, 560, 3},  {660, 561, -1},
    };
    for (const Point& point : points) {
        const auto item = grid.itemAt(point.x, point.y);
        const auto expected = point.slot < 0 ? nullptr : grid.getItem(point.slot);
        EXPECT_EQ(item, expected) << "at " << point.x << ", " << point.y;
    }
}

TEST_F(MenuGridTest, FillsTwoColumnsThenRefusesAFifthEntry) {
    // The fixture already holds one entry, so the loop starts at 1. The cells table has four rows,
    // so the test assumes a capacity of four, filled left to right and then down.
    for (int i = 1; i < MenuGrid::capacity; ++i) {
        grid.addItem("More", nullptr, [] {});
    }
    const int cells[][2] = {{140, 180}, {420, 180}, {140, 380}, {420, 380}};
    for (int i = 0; i < MenuGrid::capacity; ++i) {
        EXPECT_EQ(grid.getItem(i)->x, cells[i][0]);
        EXPECT_EQ(grid.getItem(i)->y, cells[i][1]);
    }
    EXPECT_THROW(grid.addItem("Fifth", nullptr, [] {}), std::length_error);
}

struct ButtonCase {
    const char* name;
    bool pressed;
    std::uint8_t button;
    int x;
    int y;
    bool launches;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuGridButtons : public ::testing::TestWithParam<ButtonCase> {};

// The log must hold nothing but launch lines, so a rejected click may log nothing at all.
TEST_P(MenuGridButtons, OnlyALeftReleaseOverAnEntryLaunchesIt) {
    const ButtonCase& click = GetParam();
    OmbrixTest::LogCapture log;
    MenuGrid grid(frameWidth, frameHeight);
    int launches = 0;
    grid.addItem("Hidden", nullptr, [&launches] { ++launches; });

    grid.onMouseButton(MouseButtonEvent(click.pressed, click.button, click.x, click.y));

    EXPECT_EQ(launches, click.launches ? 1 : 0);
    EXPECT_EQ(log.count(launchLine), click.launches ? 1 : 0);
    EXPECT_EQ(log.lines().size(), click.launches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MenuGrid, MenuGridButtons,
                         ::testing::Values(ButtonCase{"LeftRelease", false, 1, 200, 250, true},
                                           ButtonCase{"OnTheCorner", false, 1, 380, 360, true},
                                           ButtonCase{"LeftPress", true, 1, 200, 250, false},
                                           ButtonCase{"MiddleRelease", false, 2, 200, 250, false},
                                           ButtonCase{"RightRelease", false, 3, 200, 250, false},
                                           ButtonCase{"RightPress", true, 3, 200, 250, false},
                                           ButtonCase{"OffTheEntry", false, 1, 381, 250, false}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return info.param.name;
                         });

// No press over the entry is needed: each release over it launches once, and a press elsewhere has
// no effect.
TEST_F(MenuGridTest, EveryReleaseLaunchesOnceWhereverThePressWas) {
    OmbrixTest::LogCapture log;
    grid.onMouseButton(MouseButtonEvent(true, 1, 700, 500));
    grid.onMouseButton(MouseButtonEvent(false, 1, 200, 250));
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(log.count(launchLine), 1);
    grid.onMouseButton(MouseButtonEvent(false, 1, 200, 250));
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(log.count(launchLine), 2);
}

// Only the event's position matters here; the trailing pair is a delta. (380, 360) is entry 0's
// far corner, (500, 200) lies inside entry 1, and (10, 10) is inside neither.
TEST_F(MenuGridTest, HoverFollowsThePointer) {
    grid.addItem("Second", nullptr, [] {});
    const auto& first = *grid.getItem(0);
    const auto& second = *grid.getItem(1);
    EXPECT_FALSE(first.hovered);

    grid.onMouseMove(MouseMoveEvent(380, 360, 1, 1));
    EXPECT_TRUE(first.hovered);
    EXPECT_FALSE(second.hovered);

    grid.onMouseMove(MouseMoveEvent(500, 200, 120, -160));
    EXPECT_FALSE(first.hovered);
    EXPECT_TRUE(second.hovered);

    grid.onMouseMove(MouseMoveEvent(10, 10, -490, -190));
    EXPECT_FALSE(first.hovered);
    EXPECT_FALSE(second.hovered);
}

TEST_F(MenuGridTest, CaptionsAreCentredOverTheFrameWithTruncatedHalves) {
    const auto& item = *grid.getItem(0);
    struct Case {
        int textWidth;
        int penX;
    };
    // The last two are wider than the frame: the offset is negative, halved toward zero.
    for (const Case c : {Case{60, 230}, Case{61, 229}, Case{241, 140}, Case{250, 135}}) {
        const glm::ivec2 pen = grid.captionPen(item, c.textWidth);
        EXPECT_EQ(pen.x, c.penX) << "width " << c.textWidth;
        EXPECT_EQ(pen.y, 340);
    }
}

TEST(MenuState, CreditLineEndsTwelvePixelsFromTheRightAndBottom) {
    struct Case {
        int width;
        int height;
        int textWidth;
    };
    for (const Case c : {Case{800, 600, 400}, Case{800, 600, 1}, Case{1024, 768, 300}}) {
        // Pen x = width − 12 − textWidth; for example 800 − 12 − 400 = 388.
        const glm::ivec2 pen = Demo::MenuState::creditPen(c.width, c.height, c.textWidth);
        EXPECT_EQ(pen.x + c.textWidth, c.width - 12);
        EXPECT_EQ(pen.y, c.height - 12);
    }
}

} // namespace
