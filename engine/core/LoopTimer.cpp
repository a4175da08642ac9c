#include "engine/core/LoopTimer.hpp"

#include <algorithm>

namespace Ombrix {

// No step shorter than a millisecond, so that the steps of an iteration use up its time and
// end; none longer than a second, as the loop sleeps for up to a step without looking at the
// window's events.
std::uint32_t LoopTimer::stepLength(Target& target) {
    return std::clamp(target.timeStep(), shortestStep, longestStep);
}

void LoopTimer::start() {
    lastTick = clock.ticks();
}

void LoopTimer::iterate(Target& target) {
    const std::uint32_t now = clock.ticks();
    // Unsigned arithmetic keeps a wrap of the tick counter harmless.
    const std::uint32_t elapsed = now - lastTick;
    lastTick = now;
    accumulator += elapsed;

    if (accumulator >= stepLength(target)) {
        for (std::uint32_t step = stepLength(target); accumulator >= step;
             step = stepLength(target)) {
            accumulator -= step;
            target.step(static_cast<float>(step) / 1000.0f);
        }
        ++frameCount;
        target.frame();
        const auto delay =
            static_cast<std::int32_t>(stepLength(target) - accumulator + lastTick - clock.ticks());
        if (delay > 0) {
            clock.delay(static_cast<std::uint32_t>(delay));
        }
    } else {
        ++idleIterations;
    }

    fpsTimer += elapsed;
    if (fpsTimer >= 1000) {
        fps = frameCount;
        frameCount = 0;
        fpsTimer = 0;
    }
}

} // namespace Ombrix
