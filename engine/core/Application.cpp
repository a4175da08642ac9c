#include "engine/audio/Mixer.hpp"
#include "engine/core/LoopTimer.hpp"
#include "engine/core/RunWithClock.hpp"
#include "engine/core/SdlClock.hpp"
#include "engine/core/StartUp.hpp"
#include "engine/core/StateMachine.hpp"
#include "engine/core/WindowLimits.hpp"
#include "engine/events/InputTranslator.hpp"
#include "engine/input/GamepadRegistry.hpp"
#include "engine/render/ImageFile.hpp"
#include "engine/render/RenderContext.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_net.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Ombrix {
namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

// The process-wide runtime record; built on first use so that no static
// initialisation order matters.
struct Runtime {
    bool borderless = true;
    std::uint32_t timeStep = 5;
    int width = 400;
    int height = 300;
    std::string title = "Ombrix Engine # pre-alpha";
    int vsync = 0;

    bool started = false;
    bool running = false;
    // Set by the first quit() of a run, so that a WindowClose handler that quits does not
    // announce WindowClose again.
    bool closeAnnounced = false;
    bool announcingResize = false;
    bool leftBegunReported = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<void, ContextDeleter> context;
    std::unique_ptr<detail::RenderContext> render;
    SdlClock platformClock;
    // Made by run() on the clock it was given; kept afterwards for its figures.
    std::optional<LoopTimer> timer;
    StateMachine states;
};

Runtime& runtime() {
    static Runtime record;
    return record;
}

// How often WindowResize handlers may set another size before the size stays unannounced.
constexpr int resizeRounds = 8;

// Announces WindowResize for the size set. A handler may set the size itself: that is
// stored and applied at once but announced when this announcement's handlers have returned,
// and only when it differs from the size they were told, so that neither a handler that sets
// the size it is told nor two handlers that want different sizes recurse without end.
void announceResize() {
    Runtime& rt = runtime();
    if (rt.announcingResize) {
        return;
    }
    struct Announcing {
        bool& flag;
        ~Announcing() { flag = false; }
    } announcing{rt.announcingResize};
    rt.announcingResize = true;
    for (int round = 0; round < resizeRounds; ++round) {
        const int width = rt.width;
        const int height = rt.height;
        WindowResize event(width, height);
        EventManager::instance()->dispatch(&event);
        if (rt.width == width && rt.height == height) {
            return;
        }
    }
    gLogger->log(Warning, "WindowResize handlers keep setting other window sizes: " +
                              std::to_string(rt.width) + " x " + std::to_string(rt.height) +
                              " is set but not announced");
}

// A render texture the game left begun would take every later frame, and the window would
// show none of them.
void endFrame() {
    Runtime& rt = runtime();
    if (rt.render->endFrame() && !rt.leftBegunReported) {
        rt.leftBegunReported = true;
        gLogger->log(Error, "A RenderTexture was still begun at the end of a frame: ended it so "
                            "that the window shows the frame (end() it before the frame ends; "
                            "said once)");
    }
}

// Drives the application and the current state from the loop timer.
class LoopTarget : public LoopTimer::Target {
public:
    explicit LoopTarget(Application& app) : app(app) {}

    std::uint32_t timeStep() override { return runtime().timeStep; }

    void step(float dt) override {
        app.update(dt);
        if (const auto& state = runtime().states.current()) {
            state->update(dt);
        }
    }

    void frame() override {
        app.render();
        if (const auto& state = runtime().states.current()) {
            state->render();
        }
        app.postRender();
        endFrame();
        SDL_GL_SwapWindow(runtime().window.get());
    }

private:
    Application& app;
};

// What reaches the platform: the stored size within what it can make, the difference said in
// one Warning line when `warn`. The stored size stays as the game set it.
detail::WindowSize platformSize(bool warn) {
    Runtime& rt = runtime();
    const detail::WindowSize stored{rt.width, rt.height};
    const detail::WindowSize largest = detail::largestWindow(rt.window.get());
    const detail::WindowSize fitted = detail::fitWindow(stored, largest);
    if (warn && fitted != stored) {
        gLogger->log(Warning, "Window size " + stored.text() +
                                  " is outside what the platform can make (1 x 1 to " +
                                  largest.text() + "): the window is " + fitted.text());
    }
    return fitted;
}

// The viewport and the window's projection follow the drawable the window really has.
void followDrawable() {
    Runtime& rt = runtime();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(rt.window.get(), &width, &height);
    rt.render->resizeWindow(width, height);
}

bool startPlatform() {
    Runtime& rt = runtime();
    // The game's own main() is its entry on every platform, without SDL's entry adapter, which
    // would need SDL in the game's build.
    SDL_SetMainReady();
    constexpr Uint32 subsystems = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO |
                                  SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER |
                                  SDL_INIT_EVENTS;
    // A game without sound still runs: audio that cannot start is reported by the mixer.
    SDL_ClearError();
    if (SDL_Init(subsystems) < 0 && SDL_Init(subsystems & ~SDL_INIT_AUDIO) < 0) {
        return detail::startUpFailed("SDL_Init", SDL_GetError());
    }
    if (!detail::reachDisplay()) {
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (rt.borderless) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    // Within the display now; within what GL draws once it is up.
    const detail::WindowSize created = platformSize(false);
    SDL_ClearError();
    rt.window.reset(SDL_CreateWindow(rt.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, created.width, created.height, flags));
    if (!rt.window) {
        return detail::startUpFailed("SDL_CreateWindow", SDL_GetError());
    }
    // Desktop SDL 2 starts text input with its video subsystem; where it does not, games would
    // get no TextInputEvent.
    if (SDL_IsTextInputActive() == SDL_FALSE) {
        SDL_StartTextInput();
    }
    rt.context.reset(detail::createGlContext(rt.window.get()));
    if (!rt.context || !detail::loadGlFunctions()) {
        return false;
    }
    // GLEW may leave an error behind; nobody should inherit it.
    glGetError();
    rt.render = std::make_unique<detail::RenderContext>();
    if (const detail::WindowSize fitted = platformSize(true); fitted != created) {
        SDL_SetWindowSize(rt.window.get(), fitted.width, fitted.height);
    }
    followDrawable();
    SDL_GL_SetSwapInterval(rt.vsync);
    SDL_ClearError();
    if (SDLNet_Init() < 0) {
        return detail::startUpFailed("SDLNet_Init", SDLNet_GetError());
    }
    detail::Mixer::instance().open();
    return true;
}

void iterate(LoopTarget& target) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        InputTranslator::translate(event);
    }
    runtime().timer->iterate(target);
    runtime().states.applyPending();
}

void shutDown() {
    Runtime& rt = runtime();
    // States own textures and fonts: let them go while their GL context still exists. What
    // the game itself still holds is let go later, with no GL call.
    rt.states = StateMachine();
    rt.render.reset();
    rt.context.reset();
    rt.window.reset();
    detail::GamepadRegistry::instance().clear();
    detail::Mixer::instance().close();
    SDL_Quit();
}

} // namespace

int Application::run(Application* app) {
    return detail::runWithClock(app, runtime().platformClock);
}

int detail::runWithClock(Application* app, Clock& clock) {
    Runtime& rt = runtime();
    if (rt.started) {
        return -1;
    }
    if (app == nullptr) {
        return -2;
    }
    rt.started = true;

    gLogger->log(Info, "Ombrix Engine initializing.");
    app->initialize();
    if (!startPlatform()) {
        return -1337;
    }
    gLogger->log(Info, "Ombrix Engine initialized.");

    rt.running = true;
    rt.closeAnnounced = false;
    app->loadContent();
    rt.timer.emplace(clock);
    rt.timer->start();

    LoopTarget target(*app);
    while (rt.running) {
        iterate(target);
    }
    shutDown();
    return 0;
}

void Application::quit() {
    Runtime& rt = runtime();
    if (!rt.closeAnnounced) {
        rt.closeAnnounced = true;
        WindowClose event;
        EventManager::instance()->dispatch(&event);
    }
    rt.running = false;
}

void Application::setState(std::shared_ptr<State> state) {
    runtime().states.request(std::move(state));
}

void Application::setTitle(const std::string& title) {
    Runtime& rt = runtime();
    rt.title = title;
    if (rt.running) {
        SDL_SetWindowTitle(rt.window.get(), rt.title.c_str());
    }
}

void Application::setWindowSize(int width, int height) {
    Runtime& rt = runtime();
    rt.width = width;
    rt.height = height;
    if (rt.running) {
        const detail::WindowSize fitted = platformSize(true);
        SDL_SetWindowSize(rt.window.get(), fitted.width, fitted.height);
        followDrawable();
    }
    announceResize();
}

void Application::setBorderless(bool borderless) {
    Runtime& rt = runtime();
    rt.borderless = borderless;
    if (rt.running) {
        SDL_SetWindowBordered(rt.window.get(), borderless ? SDL_FALSE : SDL_TRUE);
    }
}

void Application::setVSync(int interval) {
    Runtime& rt = runtime();
    rt.vsync = interval;
    if (rt.running) {
        SDL_GL_SetSwapInterval(interval);
    }
}

void Application::setTimeStep(std::uint32_t milliseconds) {
    runtime().timeStep = milliseconds;
    const std::uint32_t taken =
        std::clamp(milliseconds, LoopTimer::shortestStep, LoopTimer::longestStep);
    if (taken != milliseconds) {
        gLogger->log(Warning, "Time step of " + std::to_string(milliseconds) +
                                  " ms is out of range (" +
                                  std::to_string(LoopTimer::shortestStep) + " to " +
                                  std::to_string(LoopTimer::longestStep) + " ms): the loop steps " +
                                  std::to_string(taken) + " ms at a time");
    }
}

void Application::setIcon(const std::string& path) {
    Runtime& rt = runtime();
    if (!rt.running) {
        return;
    }
    const ImageFile::SurfacePtr icon = ImageFile::decode(path);
    if (icon) {
        SDL_SetWindowIcon(rt.window.get(), icon.get());
    }
}

int Application::getWidth() {
    return runtime().width;
}
int Application::getHeight() {
    return runtime().height;
}
int Application::getFPS() {
    const auto& timer = runtime().timer;
    return timer ? timer->getFPS() : 0;
}
std::uint64_t Application::getIdleIterations() {
    const auto& timer = runtime().timer;
    return timer ? timer->getIdleIterations() : 0;
}
bool Application::isRunning() {
    return runtime().running;
}
const std::string& Application::getTitle() {
    return runtime().title;
}
bool Application::isBorderless() {
    return runtime().borderless;
}
int Application::getVSync() {
    return runtime().vsync;
}
std::uint32_t Application::getTimeStep() {
    return runtime().timeStep;
}
SDL_Window* Application::getWindow() {
    return runtime().window.get();
}

} // namespace Ombrix
