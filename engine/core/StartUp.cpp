/*
 * Start-up steps that Application's startPlatform takes in order: reachDisplay after SDL_Init,
 * createGlContext once the window exists, and loadGlFunctions after that. Each failure is logged
 * as Fatal through startUpFailed, which returns false so that callers can return its result.
 */
#include "engine/core/StartUp.hpp"

#include "engine/render/CurrentContext.hpp"
#include <Ombrix/log/Log.hpp>

#include <GL/glew.h>
#include <SDL.h>

namespace Ombrix::detail {
namespace {

// A null or empty reason, as SDL_GetError can give after SDL_ClearError, becomes a fixed phrase.
std::string reasonOrNone(const char* reason) {
    return reason != nullptr && reason[0] != '\0' ? reason : "the platform gave no reason";
}

// A driver that shows no window, taken although the environment asked for none.
bool fellBackToWindowless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // With the video-driver hint set, an offscreen or dummy driver was asked for, so it is no
    // fall-back.
    if (driver == nullptr || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
        return false;
    }
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

} // namespace

bool startUpFailed(const std::string& call, const std::string& reason) {
    gLogger->log(Fatal, call + " failed: " + reasonOrNone(reason.c_str()));
    return false;
}

bool reachDisplay() {
    if (!fellBackToWindowless()) {
        return true;
    }
    // Copied before the retries, so the message names the driver first fallen back to.
    const std::string driver = SDL_GetCurrentVideoDriver();
    gLogger->log(Warning, "SDL_Init reached no display and fell back to its " + driver +
                              " video driver, which shows no window: trying the display again");
    // About one and a half seconds in all, the waits doubling.
    for (Uint32 wait = 25; wait <= 800 && fellBackToWindowless(); wait *= 2) {
        SDL_Delay(wait);
        // Restarting only the video subsystem lets SDL choose its driver again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
            return startUpFailed("SDL_InitSubSystem(SDL_INIT_VIDEO)", SDL_GetError());
        }
    }
    if (fellBackToWindowless()) {
        return startUpFailed("SDL_Init", "no display reached: SDL fell back to its " + driver +
                                             " video driver, which shows no window");
    }
    return true;
}

void* createGlContext(SDL_Window* window) {
    SDL_ClearError();
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        return context;
    }
    gLogger->log(Warning, "SDL_GL_CreateContext failed: " + reasonOrNone(SDL_GetError()) +
                              ": trying once more");
    SDL_ClearError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // Null is returned after the log, and the caller checks it.
        startUpFailed("SDL_GL_CreateContext", SDL_GetError());
    }
    return context;
}

bool loadGlFunctions() {
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result == GLEW_OK) {
        return true;
    }
    // GLEW loads the GL functions first and looks for GLX last.
    if (result == GLEW_ERROR_NO_GLX_DISPLAY && hasGlContext()) {
        gLogger->log(Info, std::string("glewInit found no GLX display: SDL's ") +
                               SDL_GetCurrentVideoDriver() +
                               " video driver makes no GLX context; the GL functions are loaded");
        return true;
    }
    return startUpFailed("glewInit",
                         std::string(reinterpret_cast<const char*>(glewGetErrorString(result))) +
                             " (GLEW error " + std::to_string(result) + ")");
}

} // namespace Ombrix::detail
