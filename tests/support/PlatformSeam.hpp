#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// Stands between the engine and platform calls that Xvfb and Mesa give no way to observe or to
// make fail at will: SDLNet_Init never fails on a working system, a GL context or the X
// connection fail only now and then on a busy machine, and the X server's software GLX exposes
// no swap-control extension, so an interval set is never reported back. Only executables linked
// with -Wl,--wrap= for each of SDLNet_Init, SDL_GL_SetSwapInterval, SDL_Init and
// SDL_GL_CreateContext (and glewInit, but not on Windows, whose GLEW is called through a DLL
// import) may use it.
namespace OmbrixTest::PlatformSeam {

/// From now on SDLNet_Init fails with `error` as SDL2_net's error text.
void failNetInit(const std::string& error);
/// How often SDLNet_Init was called.
[[nodiscard]] int netInitCalls();

/// The next `times` calls of SDL_GL_CreateContext fail with `error` as SDL's error text (none
/// when empty).
void failContextCreation(int times, const std::string& error);
/// How often SDL_GL_CreateContext was called.
[[nodiscard]] int contextCreationCalls();

/// The next `times` calls of SDL_Init find no X display, as when the X server refuses the
/// connection. Does nothing on Windows.
void hideDisplayFromInit(int times);

#ifndef _WIN32
/// From now on glewInit returns `result` and loads nothing.
void failGlewInit(unsigned int result);
#endif

/// One call of SDL_GL_SetSwapInterval, with the window and context current at the time.
struct SwapIntervalCall {
    int interval;
    SDL_Window* window;
    SDL_GLContext context;
};
/// Every SDL_GL_SetSwapInterval call so far; each is passed on to SDL.
[[nodiscard]] std::vector<SwapIntervalCall>& swapIntervalCalls();

} // namespace OmbrixTest::PlatformSeam
