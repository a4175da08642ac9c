#include "support/ChildChecks.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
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

// A WindowResize handler that sets the size itself, as a game keeping its window large enough
// does: each size set is announced once its handlers have returned, if it is new to them.
struct ResizingHandler {
    const char* name;
    std::function<void(const WindowResize&)> react;
    std::vector<std::string> told;
    std::string size;
    std::vector<std::string> log;
};

void PrintTo(const ResizingHandler& handler, std::ostream* out) {
    *out << handler.name;
}

std::string sizeOf(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

int resizeFromAHandler(const ResizingHandler& handler) {
    ChildChecks checks;
    OmbrixTest::LogCapture log;
    std::vector<std::string> told;
    const auto registration = EventManager::instance()->on<WindowResize>(
        [&](const WindowResize& resize) {
            told.push_back(sizeOf(resize.width, resize.height));
            handler.react(resize);
        },
        Registration::Strong);
    Application::setWindowSize(320, 200);
    checks.expectEqual(told, handler.told, "sizes announced");
    checks.expectEqual(sizeOf(Application::getWidth(), Application::getHeight()), handler.size,
                       "size stored");
    checks.expectEqual(log.lines(), handler.log, "log");
    return checks.result();
}

class SettingsResize : public ::testing::TestWithParam<ResizingHandler> {};

TEST_P(SettingsResize, WindowResizeHandlerSettingTheSizeIsToldEachNewSizeOnce) {
    const ResizingHandler handler = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([=] { return resizeFromAHandler(handler); });
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsResize,
    ::testing::Values(ResizingHandler{"SetsTheSizeItIsTold",
                                      [](const WindowResize& e) {
                                          Application::setWindowSize(e.width, e.height);
                                      },
                                      {"320 x 200"},
                                      "320 x 200",
                                      {}},
                      ResizingHandler{"WidensANarrowWindow",
                                      [](const WindowResize& e) {
                                          if (e.width < 640) {
                                              Application::setWindowSize(640, e.height);
                                          }
                                      },
                                      {"320 x 200", "640 x 200"},
                                      "640 x 200",
                                      {}},
                      ResizingHandler{
                          "WidensItEveryTime",
                          [](const WindowResize& e) {
                              Application::setWindowSize(e.width + 1, e.height);
                          },
                          {"320 x 200", "321 x 200", "322 x 200", "323 x 200", "324 x 200",
                           "325 x 200", "326 x 200", "327 x 200"},
                          "328 x 200",
                          {"[WARNING] WindowResize handlers keep setting other window sizes: 328 x "
                           "200 is set but not announced"}}),
    [](const ::testing::TestParamInfo<ResizingHandler>& info) { return info.param.name; });

} // namespace
