/*
 * Checks Application's window settings, each case in a process of its own through
 * OMBRIX_EXPECT_IN_OWN_PROCESS. The cases are: defaults before run, setters called before the
 * window exists shaping the new window, and setters on the live window applying at once and only
 * while running. Further cases cover WindowResize handlers that set the size themselves and sizes
 * the platform cannot make. ScriptedApp's onInitialize runs before the window exists and
 * onLoadContent after. listenForResizes records what each WindowResize handler observes, which
 * lets tests check the order of storing, viewport setting and announcing.
 */
#include "support/ChildChecks.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// The getters' size when a handler ran, and the viewport, or -1s when no GL context existed.
struct ResizeSeen {
    int width;
    int height;
    std::array<GLint, 4> viewport;
};

// Records, for each WindowResize, the size and (while a context exists) the viewport.
std::vector<ResizeSeen>& listenForResizes() {
    // Static so the returned reference stays valid and the capture-free handler can reach it; each
    // call adds another handler.
    static std::vector<ResizeSeen> seen;
    EventManager::instance()->addHandler(
        std::type_index(typeid(WindowResize)),
        [](Event*) {
            ResizeSeen entry{Application::getWidth(), Application::getHeight(), {-1, -1, -1, -1}};
            // Reading GL_VIEWPORT needs a current context, which does not exist yet during
            // onInitialize.
            if (SDL_GL_GetCurrentContext() != nullptr) {
                glGetIntegerv(GL_VIEWPORT, entry.viewport.data());
            }
            seen.push_back(entry);
        },
        false);
    return seen;
}

// Runs with no app and no run, so these are the values before anything is set.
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
        // Of the four setters, exactly one WindowResize is expected, carrying 640 x 480, even
        // though no window exists yet.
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
        // A zero masked flag means the window has a border, as setBorderless(false) stored.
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

        // Drops the announcements from making the window, so only this call's are counted.
        resizes->clear();
        Application::setWindowSize(320, 200);
        checks.expectEqual(resizes->size(), 1u, "exactly one WindowResize");
        const ResizeSeen seen = resizes->back();
        checks.expect(seen.width == 320 && seen.height == 200, "handler sees the new size");
        // The viewport already reads 320 x 200 inside the handler, so it is set before handlers
        // run.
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
        // After quit, setters still store but leave the window alone: its caption stays "Live
        // Title".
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
    // The test's name, also what PrintTo prints.
    const char* name;
    // What the handler does with each WindowResize.
    std::function<void(const WindowResize&)> react;
    // The sizes expected to be announced, in order.
    std::vector<std::string> told;
    // The size expected from the getters afterwards, as sizeOf writes it.
    std::string size;
    // The log lines expected, exactly.
    std::vector<std::string> log;
};

// Found by gtest to print a parameter; only the name, as std::function cannot be printed.
void PrintTo(const ResizingHandler& handler, std::ostream* out) {
    *out << handler.name;
}

std::string sizeOf(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Sets the size without running an app, so the announcements come from the stored size alone.
int resizeFromAHandler(const ResizingHandler& handler) {
    ChildChecks checks;
    OmbrixTest::LogCapture log;
    std::vector<std::string> told;
    const auto registration = EventManager::instance()->on<WindowResize>(
        [&](const WindowResize& resize) {
            // Recorded before reacting, so told holds sizes in the order they were announced.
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
    // The lambda copies the handler, so the child process has its own.
    OMBRIX_EXPECT_IN_OWN_PROCESS([=] { return resizeFromAHandler(handler); });
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsResize,
    ::testing::Values(ResizingHandler{"SetsTheSizeItIsTold",
                                      [](const WindowResize& e) {
                                          // Setting the size it was told is nothing new, so 320 x
                                          // 200 is announced once.
                                          Application::setWindowSize(e.width, e.height);
                                      },
                                      {"320 x 200"},
                                      "320 x 200",
                                      {}},
                      ResizingHandler{"WidensANarrowWindow",
                                      [](const WindowResize& e) {
                                          if (e.width < 640) {
                                              // 320 is widened to 640, which is new and announced
                                              // once; at 640 the handler does nothing.
                                              Application::setWindowSize(640, e.height);
                                          }
                                      },
                                      {"320 x 200", "640 x 200"},
                                      "640 x 200",
                                      {}},
                      ResizingHandler{
                          "WidensItEveryTime",
                          [](const WindowResize& e) {
                              // Each announcement sets one pixel wider: 320 to 327 are announced,
                              // eight in all, then 328 is stored unannounced with a warning.
                              Application::setWindowSize(e.width + 1, e.height);
                          },
                          {"320 x 200", "321 x 200", "322 x 200", "323 x 200", "324 x 200",
                           "325 x 200", "326 x 200", "327 x 200"},
                          "328 x 200",
                          {"[WARNING] WindowResize handlers keep setting other window sizes: 328 x "
                           "200 is set but not announced"}}),
    [](const ::testing::TestParamInfo<ResizingHandler>& info) { return info.param.name; });

// Sides may be zero, negative or beyond any display.
struct HostileSize {
    int width;
    int height;
};

// Each side within 1 and what the display shows and GL draws.
std::array<int, 2> windowFor(HostileSize asked) {
    // Bounds of the display showing the window; each side is also capped by GL's largest viewport
    // and texture size.
    SDL_Rect display{};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Application::getWindow()), &display);
    // GL_MAX_VIEWPORT_DIMS writes two values, width then height.
    GLint viewport[2] = {};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    // -50 becomes 1; 100000 becomes the smallest of the display side, viewport limit and texture
    // size.
    return {std::clamp(asked.width, 1, std::min({display.w, viewport[0], texture})),
            std::clamp(asked.height, 1, std::min({display.h, viewport[1], texture}))};
}

// What the player sees of a frame: a 4 x 4 red square at the top-left corner over blue.
void checkFrameShows(ChildChecks& checks, const std::shared_ptr<Texture>& square,
                     std::array<int, 2> window, const std::string& what) {
    Renderer::clear({0.0f, 0.0f, 1.0f, 1.0f});
    Sprite::draw(square, 0.0f, 0.0f);
    const Screenshot shot = Screenshot::take();
    // Returns early so at() is never called with coordinates outside a wrongly sized shot.
    if (shot.getWidth() != window[0] || shot.getHeight() != window[1]) {
        checks.expect(false, what + ": the screenshot is the window's size");
        return;
    }
    const std::array<std::uint8_t, 4> red{255, 0, 0, 255};
    const std::array<std::uint8_t, 4> blue{0, 0, 255, 255};
    checks.expectEqual(shot.at(0, 0), red, what + ": the square's corner");
    // A side of 4 or less holds only the square, as in 1 x 100 from -50 x 100, so only its corner
    // is checked.
    if (window[0] > 4 && window[1] > 4) {
        checks.expectEqual(shot.at(3, 3), red, what + ": the square's far corner");
        checks.expectEqual(shot.at(4, 4), blue, what + ": beside the square");
        checks.expectEqual(shot.at(window[0] - 1, window[1] - 1), blue,
                           what + ": the window's far corner");
    }
}

// Exactly one line, matching start and end; the platform's limits between them vary by machine and
// are not compared.
bool warnedOnce(const std::vector<std::string>& lines, HostileSize asked,
                std::array<int, 2> window) {
    const std::string start = "[WARNING] Window size " + std::to_string(asked.width) + " x " +
                              std::to_string(asked.height) +
                              " is outside what the platform can make (1 x 1 to ";
    const std::string end =
        "): the window is " + std::to_string(window[0]) + " x " + std::to_string(window[1]);
    // The size test keeps compare within the line.
    return lines.size() == 1 && lines[0].rfind(start, 0) == 0 && lines[0].size() > end.size() &&
           lines[0].compare(lines[0].size() - end.size(), end.size(), end) == 0;
}

// Sizes the platform cannot make as asked are stored as asked, while the window, its viewport
// and what is drawn follow the window the platform can make; sizes it can make change nothing
// of that, and the window comes back from every hostile one.
int hostileWindowSizes() {
    ChildChecks checks;
    ScriptedApp app;
    std::vector<ResizeSeen>* resizes = nullptr;
    const OmbrixTest::TempDir dir;
    // Hostile sizes alternate with sizes a display can usually make, so each hostile one is
    // followed by an ordinary resize.
    const std::vector<HostileSize> sizes = {{0, 0},     {320, 240},       {-50, 100}, {200, 0},
                                            {640, 480}, {100000, 100000}, {300, 200}};
    app.onInitialize = [&] {
        resizes = &listenForResizes();
        // The window is then made from a hostile size.
        Application::setWindowSize(-50, 100);
    };
    // Built before run, so it captures the warning logged while the window is made.
    OmbrixTest::LogCapture log;
    app.onLoadContent = [&] {
        const HostileSize first{-50, 100};
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(Application::getWindow(), &w, &h);
        checks.expectEqual(std::array<int, 2>{w, h}, windowFor(first), "window made at start");
        std::vector<std::string> sizeLines;
        // Only size warnings are counted, since startup may log other lines.
        for (const std::string& line : log.lines()) {
            if (line.rfind("[WARNING] Window size", 0) == 0) {
                sizeLines.push_back(line);
            }
        }
        checks.expect(warnedOnce(sizeLines, first, windowFor(first)),
                      "one Warning at start: " + ::testing::PrintToString(log.lines()));
        const auto square = OmbrixTest::solidTexture(dir, "square", 4, 4,
                                                     std::array<std::uint8_t, 4>{255, 0, 0, 255});
        checks.expect(square != nullptr, "square loaded");
        for (const HostileSize asked : sizes) {
            const std::string what =
                std::to_string(asked.width) + " x " + std::to_string(asked.height);
            // Both are cleared so each size is judged on its own output.
            log.clear();
            resizes->clear();
            Application::setWindowSize(asked.width, asked.height);
            const std::array<int, 2> window = windowFor(asked);
            // Decided from the clamp, not the list, so on a small display 640 x 480 is expected to
            // warn too.
            const bool hostile = window != std::array<int, 2>{asked.width, asked.height};
            checks.expect(hostile ? warnedOnce(log.lines(), asked, window) : log.lines().empty(),
                          what + ": log " + ::testing::PrintToString(log.lines()));
            // The getters return what was asked, -50 x 100 even when the window is 1 x 100.
            checks.expect(Application::getWidth() == asked.width &&
                              Application::getHeight() == asked.height,
                          what + ": the getters keep the size stored");
            checks.expect(resizes->size() == 1 && resizes->back().width == asked.width &&
                              resizes->back().height == asked.height,
                          what + ": one WindowResize with the size stored");
            SDL_GetWindowSize(Application::getWindow(), &w, &h);
            checks.expectEqual(std::array<int, 2>{w, h}, window, what + ": the window");
            // The drawable is the pixel size GL renders to, checked apart from the window size.
            SDL_GL_GetDrawableSize(Application::getWindow(), &w, &h);
            checks.expectEqual(std::array<int, 2>{w, h}, window, what + ": the drawable");
            std::array<GLint, 4> viewport{};
            glGetIntegerv(GL_VIEWPORT, viewport.data());
            checks.expectEqual(viewport, (std::array<GLint, 4>{0, 0, window[0], window[1]}),
                               what + ": the viewport");
            checkFrameShows(checks, square, window, what);
            // Presents the frame before the next size is set.
            SDL_GL_SwapWindow(Application::getWindow());
        }
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

TEST(Settings, HostileWindowSizesAreStoredWhileTheWindowAndDrawingFollowWhatThePlatformMakes) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(hostileWindowSizes);
}

} // namespace
