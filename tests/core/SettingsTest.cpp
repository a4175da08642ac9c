#include "support/ChildChecks.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::ChildChecks;
using OmbrixTest::ScriptedApp;

struct ResizeSeen {
    int width;
    int height;
    std::array<GLint, 4> viewport;
};

// Records, for each WindowResize, the size and (while a context exists) the viewport.
std::vector<ResizeSeen>& listenForResizes() {
    static std::vector<ResizeSeen> seen;
    EventManager::instance()->addHandler(
        std::type_index(typeid(WindowResize)),
        [](Event*) {
            ResizeSeen entry{Application::getWidth(), Application::getHeight(), {-1, -1, -1, -1}};
            if (SDL_GL_GetCurrentContext() != nullptr) {
                glGetIntegerv(GL_VIEWPORT, entry.viewport.data());
            }
            seen.push_back(entry);
        },
        false);
    return seen;
}

int defaults() {
    ChildChecks checks;
    checks.expectEqual(Application::getWidth(), 400, "width");
    checks.expectEqual(Application::getHeight(), 300, "height");
    checks.expectEqual(Application::getTitle(), std::string("Ombrix Engine # pre-alpha"), "title");
    checks.expectEqual(Application::isBorderless(), true, "borderless");
    checks.expectEqual(Application::getVSync(), 0, "vsync");
    checks.expectEqual(Application::getTimeStep(), 5u, "time step");
    checks.expectEqual(Application::getFPS(), 0, "fps");
    checks.expectEqual(Application::isRunning(), false, "running");
    return checks.result();
}

TEST(Settings, DefaultsHoldBeforeRun) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(defaults);
}

int settingsBeforeTheWindow() {
    ChildChecks checks;
    ScriptedApp app;
    std::vector<ResizeSeen>* resizes = nullptr;
    app.onInitialize = [&] {
        resizes = &listenForResizes();
        Application::setTitle("Settings Test");
        Application::setWindowSize(640, 480);
        Application::setBorderless(false);
        Application::setVSync(0);
        checks.expectEqual(resizes->size(), 1u, "one WindowResize before the window exists");
        checks.expect(resizes->back().width == 640 && resizes->back().height == 480,
                      "the handler sees the stored size");
    };
    app.onLoadContent = [&] {
        SDL_Window* window = Application::getWindow();
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        checks.expect(w == 640 && h == 480, "window created at the stored size");
        checks.expectEqual(std::string(SDL_GetWindowTitle(window)), std::string("Settings Test"),
                           "window created with the stored title");
        checks.expectEqual(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u,
                           "window created with a border");
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

TEST(Settings, StoredBeforeRunShapeTheNewWindow) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(settingsBeforeTheWindow);
}

int settingsOnTheLiveWindow() {
    ChildChecks checks;
    ScriptedApp app;
    std::vector<ResizeSeen>* resizes = nullptr;
    app.onInitialize = [&] { resizes = &listenForResizes(); };
    app.onLoadContent = [&] {
        SDL_Window* window = Application::getWindow();
        checks.expect((SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0,
                      "the default window is borderless");

        resizes->clear();
        Application::setWindowSize(320, 200);
        checks.expectEqual(resizes->size(), 1u, "exactly one WindowResize");
        const ResizeSeen seen = resizes->back();
        checks.expect(seen.width == 320 && seen.height == 200, "handler sees the new size");
        checks.expect(seen.viewport == std::array<GLint, 4>{0, 0, 320, 200},
                      "viewport set before the handlers run");
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        checks.expect(w == 320 && h == 200, "live window resized");

        Application::setTitle("Live Title");
        checks.expectEqual(std::string(SDL_GetWindowTitle(window)), std::string("Live Title"),
                           "caption changed at once");
        checks.expect(Application::getWidth() == 320 && Application::getHeight() == 200,
                      "title leaves the size alone");

        Application::setBorderless(false);
        checks.expectEqual(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u,
                           "live window got a border");
        Application::setBorderless(true);
        checks.expect((SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0,
                      "live window lost its border");

        Application::setVSync(1);
        checks.expectEqual(Application::getVSync(), 1, "vsync stored");
        Application::setTimeStep(10);
        checks.expectEqual(Application::getTimeStep(), 10u, "time step stored");

        Application::quit();
        Application::setTitle("After Quit");
        checks.expectEqual(Application::getTitle(), std::string("After Quit"), "stored after quit");
        checks.expectEqual(std::string(SDL_GetWindowTitle(window)), std::string("Live Title"),
                           "not applied once quitting");
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

TEST(Settings, SettersApplyToTheLiveWindowOnlyWhileRunning) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(settingsOnTheLiveWindow);
}

} // namespace
