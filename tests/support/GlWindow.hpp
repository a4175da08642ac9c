#pragma once

#include <SDL.h>

namespace OmbrixTest {

/// An SDL window with an OpenGL context opened as the engine opens its own (4.0, double
/// buffered, 24-bit depth) and GLEW started on it, for tests and benchmarks.
class GlWindow {
public:
    /// Starts SDL's video, opens the window and its context and makes the context current;
    /// throws when the platform fails.
    GlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow();

    /// Makes the context current, also when SDL believes it already is: another library in
    /// the process may have switched behind SDL's back.
    void use();
    void present();

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

} // namespace OmbrixTest
