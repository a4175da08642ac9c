#include "support/PlatformSeam.hpp"

#include <SDL_net.h>

namespace {

bool netInitFails = false;
std::string netInitError;
int netInits = 0;

} // namespace

extern "C" {

int __real_SDLNet_Init();
int __real_SDL_GL_SetSwapInterval(int interval);

int __wrap_SDLNet_Init() {
    ++netInits;
    if (netInitFails) {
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

} // extern "C"

namespace OmbrixTest::PlatformSeam {

void failNetInit(const std::string& error) {
    netInitFails = true;
    netInitError = error;
}

int netInitCalls() {
    return netInits;
}

std::vector<SwapIntervalCall>& swapIntervalCalls() {
    static std::vector<SwapIntervalCall> calls;
    return calls;
}

} // namespace OmbrixTest::PlatformSeam
