/*
 * Provides `__wrap_` functions that the linker's --wrap option puts in place of the platform
 * calls. Each one either fakes a failure, as set by file-scope flags and counters, or records the
 * call and passes it on to its `__real_` counterpart. The PlatformSeam functions set those flags
 * and read the counters. None of this state is ever reset, so it carries over from one test to the
 * next.
 */
#include "support/PlatformSeam.hpp"

#include <GL/glew.h>
#include <SDL_net.h>

#include <cstdlib>

namespace {

bool netInitFails = false;
std::string netInitError;
int netInits = 0;

int contextFailures = 0;
std::string contextError;
int contextCreations = 0;

int hiddenDisplayInits = 0;

#ifndef _WIN32
bool glewInitFails = false;
GLenum glewInitResult = GLEW_OK;
#endif

} // namespace

extern "C" {

// With --wrap, the linker resolves these `__real_` names to the original functions.
int __real_SDLNet_Init();
int __real_SDL_GL_SetSwapInterval(int interval);
int __real_SDL_Init(Uint32 flags);
SDL_GLContext __real_SDL_GL_CreateContext(SDL_Window* window);

int __wrap_SDLNet_Init() {
    ++netInits;
    if (netInitFails) {
        // Passes the text through "%s" so that a % in it is not read as a format directive.
        SDLNet_SetError("%s", netInitError.c_str());
        return -1;
    }
    return __real_SDLNet_Init();
}

int __wrap_SDL_GL_SetSwapInterval(int interval) {
    OmbrixTest::PlatformSeam::swapIntervalCalls().push_back(
        {interval, SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext()});
    return __real_SDL_GL_SetSwapInterval(interval);
}

int __wrap_SDL_Init(Uint32 flags) {
#ifndef _WIN32
    if (hiddenDisplayInits > 0) {
        --hiddenDisplayInits;
        const char* display = std::getenv("DISPLAY");
        // Copies the value, because setenv may invalidate the pointer that getenv returned.
        const std::string kept = display != nullptr ? display : "";
        // A display number no X server serves: the connection is refused.
        setenv("DISPLAY", ":65000", 1);
        const int result = __real_SDL_Init(flags);
        // Puts DISPLAY back exactly as it was, unset if it had no value before.
        if (display != nullptr) {
            setenv("DISPLAY", kept.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        return result;
    }
#endif
    return __real_SDL_Init(flags);
}

SDL_GLContext __wrap_SDL_GL_CreateContext(SDL_Window* window) {
    ++contextCreations;
    if (contextFailures > 0) {
        --contextFailures;
        // An empty error clears SDL's text instead of setting it.
        if (contextError.empty()) {
            SDL_ClearError();
        } else {
            SDL_SetError("%s", contextError.c_str());
        }
        return nullptr;
    }
    return __real_SDL_GL_CreateContext(window);
}

#ifndef _WIN32
GLenum __real_glewInit();

GLenum __wrap_glewInit() {
    // Once set, the failure lasts for the rest of the process.
    return glewInitFails ? glewInitResult : __real_glewInit();
}
#endif

} // extern "C"

namespace OmbrixTest::PlatformSeam {

void failNetInit(const std::string& error) {
    netInitFails = true;
    netInitError = error;
}

int netInitCalls() {
    return netInits;
}

void failContextCreation(int times, const std::string& error) {
    contextFailures = times;
    contextError = error;
}

int contextCreationCalls() {
    return contextCreations;
}

void hideDisplayFromInit(int times) {
    hiddenDisplayInits = times;
}

#ifndef _WIN32
void failGlewInit(unsigned int result) {
    glewInitFails = true;
    glewInitResult = result;
}
#endif

std::vector<SwapIntervalCall>& swapIntervalCalls() {
    // A function-local static, so calls pile up across tests until a caller clears the vector.
    static std::vector<SwapIntervalCall> calls;
    return calls;
}

} // namespace OmbrixTest::PlatformSeam
