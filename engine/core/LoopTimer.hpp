#pragma once

#include "engine/core/Clock.hpp"

#include <cstdint>

namespace Ombrix {

/// The fixed-step timing of the main loop: how many steps are due, when a frame is drawn,
/// how long to sleep, and the frames-per-second figure.
class LoopTimer {
public:
    /// What the timer drives in one iteration.
    class Target {
    public:
        virtual ~Target() = default;
        /// The step length asked for, in milliseconds; read afresh before every comparison.
        virtual std::uint32_t timeStep() = 0;
        /// One fixed step of `dt` seconds.
        virtual void step(float dt) = 0;
        /// Draws and presents one frame.
        virtual void frame() = 0;
    };

    /// The steps the loop takes, in milliseconds: a shorter length asked for is taken as the
    /// shortest, a longer one as the longest.
    static constexpr std::uint32_t shortestStep = 1;
    static constexpr std::uint32_t longestStep = 1000;

    explicit LoopTimer(Clock& clock) : clock(clock) {}

    /// Starts counting from now, so that time spent before the loop is not counted.
    void start();

    /// Runs the due steps, then at most one frame and a sleep until the next step is due,
    /// then the frames-per-second bookkeeping.
    void iterate(Target& target);

    [[nodiscard]] int getFPS() const { return fps; }
    [[nodiscard]] std::uint32_t getAccumulator() const { return accumulator; }
    /// Iterations so far that found no step due. The sleep after a frame lasts until the next
    /// step is due, so past the first step this grows only when a sleep ends early: a measure of
    /// wasted polling.
    [[nodiscard]] std::uint64_t getIdleIterations() const { return idleIterations; }

private:
    static std::uint32_t stepLength(Target& target);

    Clock& clock;
    std::uint32_t lastTick = 0;
    std::uint32_t accumulator = 0;
    std::int32_t frameCount = 0;
    std::uint32_t fpsTimer = 0;
    std::int32_t fps = 0;
    std::uint64_t idleIterations = 0;
};

} // namespace Ombrix
