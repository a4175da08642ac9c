#include "support/ChildChecks.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/files/PngFile.hpp"

#include "engine/core/Application.hpp"
#include "engine/events/EventManager.hpp"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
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

std::string windowIconProperty() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Application::getWindow(), &info)) {
        return "no window info";
    }
    const std::string command =
        "xprop -id " + std::to_string(info.info.x11.window) + " _NET_WM_ICON 2>&1 | head -c 40";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 64> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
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

int icon() {
    ChildChecks checks;
    ScriptedApp app;
    const OmbrixTest::TempDir dir;
    const std::string fifo = dir.file("icon.png");
    const std::string image = dir.file("real.bmp");
    app.onInitialize = [&] {
        // Opening a FIFO would block: returning proves the path is not even opened.
        checks.expectEqual(mkfifo(fifo.c_str(), 0600), 0, "mkfifo");
        Application::setIcon(fifo);
    };
    app.onLoadContent = [&] {
        checks.expect(windowIconProperty().find("not found") != std::string::npos,
                      "no icon from the call before the window existed");
        Application::setIcon(dir.file("missing.png"));
        checks.expect(windowIconProperty().find("not found") != std::string::npos,
                      "an unloadable image leaves the icon alone");
        // Refused unopened: opening it would wait for a writer for ever.
        Application::setIcon(fifo);
        checks.expect(windowIconProperty().find("not found") != std::string::npos,
                      "a named pipe leaves the icon alone");
        // Decoded by the same reader as textures: a file cut short fails instead of hanging.
        const std::string cut = dir.file("cut.png");
        OmbrixTest::writeCutPng(cut, OmbrixTest::PngCut::AfterText);
        Application::setIcon(cut);
        checks.expect(windowIconProperty().find("not found") != std::string::npos,
                      "an image cut short leaves the icon alone");
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 30, 30, 255));
        SDL_SaveBMP(surface, image.c_str());
        SDL_FreeSurface(surface);
        Application::setIcon(image);
        checks.expect(windowIconProperty().find("_NET_WM_ICON(CARDINAL)") != std::string::npos,
                      "icon set on the live window");
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

TEST(Settings, IconAppliesOnlyToTheLiveWindow) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(icon);
}

} // namespace
