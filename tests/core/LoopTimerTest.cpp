/*
 * Drives LoopTimer with a fake clock and a recording target to pin down its fixed-step loop. Each
 * iterate runs as many steps of the target's time step as the elapsed time holds and keeps the
 * remainder in the accumulator. In these cases one frame follows the steps whenever at least one
 * ran, and the clock is asked to sleep for the time left until the next step. FakeClock moves only
 * when a test changes now and records sleeps instead of taking them, so every timing is exact.
 * Each test calls start before iterating.
 */
#include "engine/core/LoopTimer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ombrix::LoopTimer;

// A clock that only moves when the test says so; sleeps are recorded, not slept.
class FakeClock : public Ombrix::Clock {
public:
    // The value ticks returns; tests move it by hand, sometimes from inside a step.
    std::uint32_t now = 0;
    // Every sleep the loop asks for, in order; empty means it did not sleep.
    std::vector<std::uint32_t> delays;

    std::uint32_t ticks() override { return now; }
    void delay(std::uint32_t milliseconds) override { delays.push_back(milliseconds); }
};

class RecordingTarget : public LoopTimer::Target {
public:
    // In milliseconds, read through timeStep whenever the loop asks, so a step can change it
    // mid-iteration.
    std::uint32_t stepLength = 5;
    // The dt passed to each step, in seconds: 0.005 for a 5 ms step.
    std::vector<float> steps;
    int frames = 0;
    std::function<void()> onStep;

    std::uint32_t timeStep() override { return stepLength; }
    void step(float dt) override {
        steps.push_back(dt);
        if (onStep) {
            onStep();
        }
    }
    void frame() override { ++frames; }
};

class LoopTimerTest : public ::testing::Test {
protected:
    FakeClock clock;
    RecordingTarget target;
    // Declared after clock, so clock is built first, since members are initialised in declaration
    // order.
    LoopTimer timer{clock};

    // The clock is set before start, so the given tick is where counting begins.
    void startAt(std::uint32_t ticks) {
        clock.now = ticks;
        timer.start();
    }

    void advance(std::uint32_t milliseconds) {
        clock.now += milliseconds;
        timer.iterate(target);
    }
};

TEST_F(LoopTimerTest, FiftyMillisecondsRunTenStepsOneFrameAndSleepUntilTheNextStep) {
    startAt(1000);
    // 52 ms holds ten 5 ms steps with 2 left; the next step is due in 5 - 2 = 3 ms, hence one
    // sleep of 3.
    advance(52);
    EXPECT_EQ(target.steps, std::vector<float>(10, 0.005f));
    EXPECT_EQ(target.frames, 1);
    EXPECT_EQ(timer.getAccumulator(), 2u);
    EXPECT_EQ(clock.delays, std::vector<std::uint32_t>{3});
}

TEST_F(LoopTimerTest, LessThanOneStepDrawsNothingAndDoesNotSleep) {
    startAt(0);
    // 4 ms is under one step, so the iteration is idle; the next advance brings the accumulator to
    // 5 and runs one step and one frame.
    advance(4);
    EXPECT_TRUE(target.steps.empty());
    EXPECT_EQ(target.frames, 0);
    EXPECT_TRUE(clock.delays.empty());
    EXPECT_EQ(timer.getIdleIterations(), 1u);
    advance(1);
    EXPECT_EQ(target.steps.size(), 1u);
    EXPECT_EQ(target.frames, 1);
    EXPECT_EQ(timer.getIdleIterations(), 1u);
}

TEST_F(LoopTimerTest, TimeSpentBeforeStartIsNotCounted) {
    clock.now = 5000;
    // The 5000 ticks before start are not elapsed time, so advance(0) finds nothing to run.
    timer.start();
    advance(0);
    EXPECT_TRUE(target.steps.empty());
}

TEST_F(LoopTimerTest, WrapOfTheTickCounterIsHarmless) {
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, yet the unsigned difference is still 32 ms: 6 steps, 2
    // left, sleep 3.
    startAt(0xFFFFFFF0u);
    advance(0x20);
    EXPECT_EQ(clock.now, 0x10u);
    EXPECT_EQ(target.steps.size(), 6u);
    EXPECT_EQ(timer.getAccumulator(), 2u);
    EXPECT_EQ(clock.delays, std::vector<std::uint32_t>{3});
}

TEST_F(LoopTimerTest, NoSleepWhenTheNextStepIsAlreadyDue) {
    startAt(0);
    // The two steps add 6 ms, so by the frame's end the next 5 ms step is already overdue.
    target.onStep = [this] { clock.now += 3; }; // slow steps: the frame ends late
    advance(10);
    EXPECT_EQ(target.steps.size(), 2u);
    EXPECT_TRUE(clock.delays.empty());
}

TEST_F(LoopTimerTest, FpsIsZeroUntilTheFirstSecondThenTheFramesOfTheLastWindow) {
    startAt(0);
    // 199 iterations of 5 ms reach 995 ms, short of a second; the 200th reaches 1000 ms and
    // reports its 200 frames.
    for (int i = 0; i < 199; ++i) {
        advance(5);
        ASSERT_EQ(timer.getFPS(), 0) << "iteration " << i;
    }
    advance(5);
    EXPECT_EQ(timer.getFPS(), 200);

    // A slower second: one frame every 20 ms, so 50 frames; the overshoot is dropped.
    for (int i = 0; i < 49; ++i) {
        advance(20);
    }
    EXPECT_EQ(timer.getFPS(), 200);
    // 49 x 20 ms is 980 ms, so the old figure stands; 25 more close the window at 1005 ms with 50
    // frames.
    advance(25);
    EXPECT_EQ(timer.getFPS(), 50);
}

TEST_F(LoopTimerTest, IterationsWithoutAStepStillCountTowardsTheFpsWindow) {
    startAt(0);
    // Every fifth 1 ms iteration completes a step and a frame, 200 in all; the other 800 are idle.
    for (int i = 0; i < 1000; ++i) {
        advance(1);
    }
    EXPECT_EQ(timer.getFPS(), 200);
    EXPECT_EQ(target.frames, 200);
    EXPECT_EQ(timer.getIdleIterations(), 800u);
}

TEST_F(LoopTimerTest, TimeStepChangedDuringAStepAppliesAtTheNextComparison) {
    startAt(0);
    // The first step uses 5 ms; timeStep then reads 10, so the remaining 45 ms give four steps of
    // 10 with 5 left.
    target.onStep = [this] { target.stepLength = 10; };
    advance(50);
    EXPECT_EQ(target.steps, (std::vector<float>{0.005f, 0.01f, 0.01f, 0.01f, 0.01f}));
    EXPECT_EQ(timer.getAccumulator(), 5u);
    EXPECT_EQ(target.frames, 1);
}

// A step length the loop cannot take as it is: none (no time would end a run of steps), or
// one so long that the sleep until it is due would keep the window from answering for weeks.
TEST_F(LoopTimerTest, LengthsOutsideOneToAThousandMillisecondsAreTakenAsTheNearestEnd) {
    const struct {
        std::uint32_t asked;
        std::uint32_t elapsed;
        std::size_t steps;
        float dt;
        std::uint32_t sleep;
    } cases[] = {
        {0, 5, 5, 0.001f, 1},
        {1, 5, 5, 0.001f, 1},
        {1000, 2500, 2, 1.0f, 500},
        {1001, 2500, 2, 1.0f, 500},
        {0x7FFFFFFFu, 2500, 2, 1.0f, 500},
        {0xFFFFFFFFu, 2500, 2, 1.0f, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // A fresh LoopTimer per case starts with an empty accumulator; the shared clock and target
        // are reset by hand.
        LoopTimer loop(clock);
        clock.now = 0;
        clock.delays.clear();
        target.steps.clear();
        target.stepLength = c.asked;
        // Throws after 100000 steps, so a length that never ends a run of steps fails the case
        // instead of hanging.
        target.onStep = [this] {
            if (target.steps.size() > 100000) {
                throw std::runtime_error("the steps of one iteration never end");
            }
        };
        loop.start();
        clock.now += c.elapsed;
        loop.iterate(target);
        // 0 is taken as 1: 5 ms gives 5 steps of 0.001 and a sleep of 1. Above 1000 is taken as
        // 1000: 2500 ms gives 2 steps of 1.0, 500 left, a sleep of 500.
        EXPECT_EQ(target.steps, std::vector<float>(c.steps, c.dt));
        EXPECT_EQ(clock.delays, std::vector<std::uint32_t>{c.sleep});
    }
}

TEST_F(LoopTimerTest, AfterAStallEveryDueStepRunsBeforeOneFrame) {
    startAt(0);
    // 2503 ms gives all 500 due steps with 3 ms left, then one frame.
    advance(2503);
    EXPECT_EQ(target.steps.size(), 500u);
    EXPECT_EQ(target.frames, 1);
    EXPECT_EQ(timer.getAccumulator(), 3u);
}

} // namespace
