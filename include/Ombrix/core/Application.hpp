#pragma once

#include <Ombrix/core/State.hpp>

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace Ombrix {

/// Base of the game object. The engine owns the process: hand the game to run().
class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application() = default;

    /// Before the platform starts; set the window settings here.
    virtual void initialize() {}
    /// Once the window and the GL context exist; load resources, request the first state.
    virtual void loadContent() {}
    /// One fixed step of `dt` seconds, before the current state's.
    virtual void update(float dt) { static_cast<void>(dt); }
    /// Once per frame, before the current state renders.
    virtual void render() {}
    /// Once per frame, after the current state and before the buffers are swapped.
    virtual void postRender() {}

    /// Runs `app` until quit(); returns the process exit status: 0 after a normal end,
    /// -1 when entered twice, -2 for a null app, -1337 when the platform fails to start.
    static int run(Application* app);
    /// Announces WindowClose and ends the loop after the current iteration. WindowClose is
    /// announced once per run: a further quit(), from a WindowClose handler for instance, only
    /// ends the loop.
    static void quit();

    /// Requests `state`; the switch happens at the end of the loop iteration.
    static void setState(std::shared_ptr<State> state);

    static void setTitle(const std::string& title);
    /// Stores the size, resizes the live window and viewport, then dispatches WindowResize. The
    /// window is made within what the platform can show and draw (1 x 1 to the display's size
    /// and GL's largest viewport), with one Warning line when that is not the size stored;
    /// drawing follows the window there is. getWidth() and getHeight() keep the stored size.
    /// Called by a WindowResize handler, it stores and applies at once, and the new size is
    /// announced once that dispatch is over, if it differs from the size announced; after 8
    /// such rounds a Warning ends them.
    static void setWindowSize(int width, int height);
    static void setBorderless(bool borderless);
    static void setVSync(int interval);
    /// The length of the loop's fixed steps. The loop takes 1 to 1000 ms: a length outside
    /// that is kept (getTimeStep returns it) and taken as the nearest end, with a Warning.
    static void setTimeStep(std::uint32_t milliseconds);
    /// Sets the live window's icon from an image file; does nothing while not running.
    static void setIcon(const std::string& path);

    [[nodiscard]] static int getWidth();
    [[nodiscard]] static int getHeight();
    [[nodiscard]] static int getFPS();
    /// Loop iterations so far that found no step due. The loop sleeps until the next step is
    /// due, so past the first step this grows only when a sleep ends early.
    [[nodiscard]] static std::uint64_t getIdleIterations();
    [[nodiscard]] static bool isRunning();
    [[nodiscard]] static const std::string& getTitle();
    [[nodiscard]] static bool isBorderless();
    [[nodiscard]] static int getVSync();
    [[nodiscard]] static std::uint32_t getTimeStep();
    /// The window while the platform is up, else null.
    [[nodiscard]] static SDL_Window* getWindow();
};

} // namespace Ombrix
