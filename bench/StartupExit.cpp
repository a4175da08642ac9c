// Preloaded into a program (LD_PRELOAD), ends it right after its first swapped frame, so that
// hyperfine times process start to first frame of the real, unchanged program. With
// OMBRIX_EXIT_AFTER=SDLNet_Init it ends it instead when SDLNet_Init returns, the engine's last
// start-up step before the game loads anything.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool exitsAfter(const char* function) {
    const char* chosen = std::getenv("OMBRIX_EXIT_AFTER");
    return std::strcmp(chosen != nullptr ? chosen : "SDL_GL_SwapWindow", function) == 0;
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow")(window);
    if (exitsAfter("SDL_GL_SwapWindow")) {
        _exit(0);
    }
}

extern "C" int SDLNet_Init() {
    const int result = next<int (*)()>("SDLNet_Init")();
    if (exitsAfter("SDLNet_Init")) {
        _exit(0);
    }
    return result;
}
