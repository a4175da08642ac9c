#include "RenderWindows.hpp"

#include "BenchScene.hpp"
#include "support/GlWindow.hpp"

#include "engine/render/RenderContext.hpp"
#include <Ombrix/core/Application.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

namespace OmbrixBench {
namespace {

std::unique_ptr<OmbrixTest::GlWindow> ombrixWindow;
std::unique_ptr<Ombrix::detail::RenderContext> ombrixRender;
std::unique_ptr<sf::RenderWindow> sfmlWindow;

} // namespace

void useOmbrixWindow() {
    ombrixWindow->use();
    // Fresh, as a run starts: no blend mode chosen and no view from an earlier benchmark.
    ombrixRender.reset();
    ombrixRender = std::make_unique<Ombrix::detail::RenderContext>();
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
    // Ours as the engine opens it, with no vertical sync, and its render context.
    ombrixWindow = std::make_unique<OmbrixTest::GlWindow>("ombrix-bench", 0, 0, windowWidth,
                                                          windowHeight, SDL_WINDOW_SHOWN);
    ombrixRender = std::make_unique<Ombrix::detail::RenderContext>();
    Ombrix::Application::setWindowSize(windowWidth, windowHeight);
    benchmark::RunSpecifiedBenchmarks();
    ombrixRender.reset();
    ombrixWindow.reset();
    sfmlWindow.reset();
    benchmark::Shutdown();
    return 0;
}
