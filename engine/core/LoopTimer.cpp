#include "engine/core/LoopTimer.hpp"

namespace Ombrix {

void LoopTimer::start() {
    lastTick = clock.ticks();
}

void LoopTimer::iterate(Target& target) {
    const std::uint32_t now = clock.ticks();
    // Unsigned arithmetic keeps a wrap of the tick counter harmless.
    const std::uint32_t elapsed = now - lastTick;
    lastTick = now;
    accumulator += elapsed;

    if (accumulator >= target.timeStep()) {
        for (std::uint32_t step = target.timeStep(); accumulator >= step;
             step = target.timeStep()) {
            accumulator -= step;
            target.step(static_cast<float>(step) / 1000.0f);
        }
        ++frameCount;
        target.frame();
        const auto delay =
            static_cast<std::int32_t>(target.timeStep() - accumulator + lastTick - clock.ticks());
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
