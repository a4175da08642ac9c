#include "support/GlWindow.hpp"

#include <GL/glew.h>

#include <stdexcept>
#include <string>

namespace OmbrixTest {

GlWindow::GlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | flags);
    if (window == nullptr) {
        throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_DestroyWindow(window);
        throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    }
    glewExperimental = GL_TRUE;
    if (const GLenum result = glewInit(); result != GLEW_OK) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        // The driver's name tells a GLX problem from SDL having fallen back to a windowless
        // driver because the X server refused the connection.
        throw std::runtime_error("glewInit: error " + std::to_string(result) + ", " +
                                 reinterpret_cast<const char*>(glewGetErrorString(result)) +
                                 " (SDL video driver " + SDL_GetCurrentVideoDriver() + ")");
    }
    // GLEW may leave an error behind; no check should inherit it.
    glGetError();
    SDL_GL_SetSwapInterval(0);
}

GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    // No SDL_Quit: it unloads the GL driver, orphaning what Mesa keeps for the whole process,
    // which LeakSanitizer then reports from a module it can no longer name.
}

void GlWindow::use() {
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_MakeCurrent(window, context);
}

void GlWindow::present() {
    SDL_GL_SwapWindow(window);
}

} // namespace OmbrixTest
