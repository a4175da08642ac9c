// Preloaded into a program (LD_PRELOAD), ends it as soon as its first frame has been swapped, so
// that hyperfine times process start to first frame of the real, unchanged program.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    swap(window);
    _exit(0);
}
