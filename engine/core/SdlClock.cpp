/*
 * Gives the loop SDL's millisecond counter and its sleep.
 */
#include "engine/core/SdlClock.hpp"

#include <SDL.h>

namespace Ombrix {

std::uint32_t SdlClock::ticks() {
    return SDL_GetTicks();
}

void SdlClock::delay(std::uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}

} // namespace Ombrix
