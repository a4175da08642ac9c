#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// Stands between the engine and two platform calls that Xvfb and Mesa give no way to observe
// or to make fail: SDLNet_Init never fails on a working system, and the X server's software
// GLX exposes no swap-control extension, so an interval set is never reported back. Only
// executables linked with -Wl,--wrap=SDLNet_Init,--wrap=SDL_GL_SetSwapInterval may use it.
namespace OmbrixTest::PlatformSeam {

/// From now on SDLNet_Init fails with `error` as SDL2_net's error text.
void failNetInit(const std::string& error);
/// How often SDLNet_Init was called.
[[nodiscard]] int netInitCalls();

/// One call of SDL_GL_SetSwapInterval, with the window and context current at the time.
struct SwapIntervalCall {
    int interval;
    SDL_Window* window;
    SDL_GLContext context;
};
/// Every SDL_GL_SetSwapInterval call so far; each is passed on to SDL.
[[nodiscard]] std::vector<SwapIntervalCall>& swapIntervalCalls();

} // namespace OmbrixTest::PlatformSeam
