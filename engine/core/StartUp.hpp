#pragma once

#include <string>

struct SDL_Window;

namespace Ombrix::detail {

// The platform calls of Application::run's start-up that need more than one try, or whose
// failure needs naming. Each failure is logged at Fatal as "<call> failed: <reason>", the
// reason being the platform's own text, or, when it gave none, that it gave none.

/// Logs that `call` failed for `reason` at Fatal; returns false.
bool startUpFailed(const std::string& call, const std::string& reason);

/// Once SDL_Init has succeeded: makes sure the video driver is one that shows windows, unless
/// the game's environment chose a windowless one. SDL falls back to its offscreen driver
/// without a word when it cannot reach the display (an X server too busy to take one more
/// connection): that is tried again for a while, with one Warning line. False after a Fatal
/// line when no display could be reached.
[[nodiscard]] bool reachDisplay();

/// SDL_GL_CreateContext on `window`, tried once more after a failure, with one Warning line;
/// null after a Fatal line when both failed.
[[nodiscard]] void* createGlContext(SDL_Window* window);

/// glewInit on the current context. A context that is not GLX's (SDL's EGL drivers: offscreen,
/// Wayland) leaves GLEW without a GLX display once it has loaded every GL function: that is
/// no failure, as the engine uses no GLX extension. False after a Fatal line otherwise.
[[nodiscard]] bool loadGlFunctions();

} // namespace Ombrix::detail
