#include "RenderWindows.hpp"

#include "BenchScene.hpp"

#include "engine/core/Application.hpp"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace OmbrixBench {
namespace {

// An SDL window and context as the engine makes them: 4.0, double buffered, 24-bit depth,
// no vertical sync.
class SdlGlWindow {
public:
    SdlGlWindow() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("ombrix-bench", 0, 0, windowWidth, windowHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
        }
        glewExperimental = GL_TRUE;
        if (const GLenum result = glewInit(); result != GLEW_OK) {
            throw std::runtime_error(reinterpret_cast<const char*>(glewGetErrorString(result)));
        }
        glGetError();
        SDL_GL_SetSwapInterval(0);
        Ombrix::Application::setWindowSize(windowWidth, windowHeight);
    }
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;
    ~SdlGlWindow() {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void use() {
        // SDL skips a switch to the context it believes current; SFML may have switched since.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_MakeCurrent(window, context);
    }
    void present() { SDL_GL_SwapWindow(window); }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<SdlGlWindow> ombrixWindow;
std::unique_ptr<sf::RenderWindow> sfmlWindow;

} // namespace

void useOmbrixWindow() {
    ombrixWindow->use();
}

void presentOmbrixWindow() {
    ombrixWindow->present();
    glFinish();
}

sf::RenderWindow& useSfmlWindow() {
    // Likewise SFML, which keeps its own record of the current context.
    static_cast<void>(sfmlWindow->setActive(false));
    static_cast<void>(sfmlWindow->setActive(true));
    return *sfmlWindow;
}

void presentSfmlWindow() {
    sfmlWindow->display();
    glFinish();
}

} // namespace OmbrixBench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    using namespace OmbrixBench;
    // llvmpipe allocates and frees scene memory for every frame. Left to glibc's defaults, whether
    // that memory goes back to the system after each frame (and is faulted in again) depends on
    // what the process freed before: a game's image loading raises the thresholds, a benchmark
    // that ran earlier may not have. Fixed thresholds make no figure depend on the order of the
    // benchmarks; they apply to both libraries alike.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    sfmlWindow =
        std::make_unique<sf::RenderWindow>(sf::VideoMode(windowWidth, windowHeight), "sfml-bench",
                                           sf::Style::Default, sf::ContextSettings(24));
    sfmlWindow->setVerticalSyncEnabled(false);
    // Side by side: a window that covers the other would make the other's frames cheaper.
    sfmlWindow->setPosition({windowWidth + 16, 0});
    ombrixWindow = std::make_unique<SdlGlWindow>();
    benchmark::RunSpecifiedBenchmarks();
    ombrixWindow.reset();
    sfmlWindow.reset();
    benchmark::Shutdown();
    return 0;
}
