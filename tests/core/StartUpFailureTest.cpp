#include "support/ChildChecks.hpp"
#include "support/LogCapture.hpp"
#include "support/PlatformSeam.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;
using Lines = std::vector<std::string>;

const std::string netError = "SDL2_net could not start its network stack";
const std::string initializing = "[INFO] Ombrix Engine initializing.";

// The start-up step made to fail, each after SDL_Init has succeeded, but for the display.
enum class Step { Display, Window, Context, SilentContext, Glew, Net };

struct StartUpFailure {
    const char* name;
    Step step;
    // How the Fatal line starts: the call, and the reason as far as the engine knows it.
    const char* fatal;
    // What the platform's own text in it mentions, when it has its own text.
    const char* mentions;
};

void PrintTo(const StartUpFailure& c, std::ostream* out) {
    *out << c.name;
}

// A display number no X server serves, and no Wayland to fall back to.
void hideDisplay() {
    SDL_setenv("DISPLAY", ":65000", 1);
    SDL_setenv("WAYLAND_DISPLAY", "ombrix-no-wayland", 1);
}

void injectFailure(Step step) {
    switch (step) {
    case Step::Display:
        hideDisplay();
        break;
    case Step::Window:
        // An OpenGL window first loads the GL library, which SDL then cannot find.
        SDL_setenv("SDL_OPENGL_LIBRARY", "ombrix-missing/libGL-none.so", 1);
        break;
    case Step::Context:
        // Mesa then offers no more than GL 3.3 and refuses the 4.0 context.
        SDL_setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
        break;
    case Step::SilentContext:
        OmbrixTest::PlatformSeam::failContextCreation(2, "");
        break;
    case Step::Glew:
#ifndef _WIN32
        OmbrixTest::PlatformSeam::failGlewInit(GLEW_ERROR_NO_GL_VERSION);
#endif
        break;
    case Step::Net:
        OmbrixTest::PlatformSeam::failNetInit(netError);
        break;
    }
}

int failingStartUp(const StartUpFailure& c) {
    ChildChecks checks;
    injectFailure(c.step);
    OmbrixTest::LogCapture log;
    OmbrixTest::ScriptedApp app;
    app.onLoadContent = [] { Application::quit(); };
    checks.expectEqual(Application::run(&app), -1337, "exit status");

    // What is left shows which step failed.
    const bool window = Application::getWindow() != nullptr;
    const bool context = SDL_GL_GetCurrentContext() != nullptr;
    checks.expectEqual(window, c.step > Step::Window, "the window exists after its step");
    checks.expectEqual(context, c.step > Step::SilentContext, "the context exists after its step");
    checks.expectEqual(OmbrixTest::PlatformSeam::netInitCalls(), c.step == Step::Net ? 1 : 0,
                       "SDL2_net started only after GLEW");

    // The call named, with the platform's own text, at Fatal, last; before it, between the
    // start and the failure, only Warnings of the tries that came first.
    const Lines lines = log.lines();
    const std::string fatal = std::string("[FATAL] ") + c.fatal;
    const bool named = !lines.empty() && lines.back().rfind(fatal, 0) == 0 &&
                       lines.back().find(c.mentions, fatal.size()) != std::string::npos;
    checks.expect(named, "the Fatal line names the call: " + ::testing::PrintToString(lines));
    checks.expect(
        lines.size() >= 2 && lines.front() == initializing &&
            std::all_of(lines.begin() + 1, lines.end() - 1,
                        [](const std::string& line) { return line.rfind("[WARNING] ", 0) == 0; }),
        "only Warnings before it: " + ::testing::PrintToString(lines));
    checks.expectEqual(app.journal, OmbrixTest::Journal{"initialize"},
                       "initialize ran, loadContent did not");
    checks.expect(!Application::isRunning(), "not running");
    return checks.result();
}

class StartUpFailureTest : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFailureTest, LogsTheCallAndItsErrorAtFatalAndReturnsMinus1337BeforeLoadContent) {
    const StartUpFailure& c = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([&c] { return failingStartUp(c); });
}

const StartUpFailure failures[] = {
    {"window", Step::Window, "SDL_CreateWindow failed: ", "ombrix-missing/libGL-none.so"},
    {"silent_context", Step::SilentContext,
     "SDL_GL_CreateContext failed: the platform gave no reason", ""},
    {"net", Step::Net, "SDLNet_Init failed: SDL2_net could not start its network stack", ""},
#ifndef _WIN32
    // Mesa's GLX, an X display and a GLEW that the seam can stand in front of: Linux only.
    {"display", Step::Display,
     "SDL_Init failed: no display reached: SDL fell back to its offscreen video driver, which "
     "shows no window",
     ""},
    {"context", Step::Context, "SDL_GL_CreateContext failed: ", "GL context"},
    {"glew", Step::Glew, "glewInit failed: Missing GL version (GLEW error 1)", ""},
#endif
};

INSTANTIATE_TEST_SUITE_P(Application, StartUpFailureTest, ::testing::ValuesIn(failures),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure that passes: the platform fails once, as it does now and then on a busy machine.
enum class Passing { ContextOnce, DisplayOnce, WindowlessAskedFor };

struct PassingFailure {
    const char* name;
    Passing kind;
    const char* warning; // the one Warning line the retry leaves, or none
};

void PrintTo(const PassingFailure& c, std::ostream* out) {
    *out << c.name;
}

int startUpThatRecovers(const PassingFailure& c) {
    ChildChecks checks;
    switch (c.kind) {
    case Passing::ContextOnce:
        OmbrixTest::PlatformSeam::failContextCreation(1, "");
        break;
    case Passing::DisplayOnce:
        OmbrixTest::PlatformSeam::hideDisplayFromInit(1);
        break;
    case Passing::WindowlessAskedFor:
        // SDL's windowless driver makes its context through EGL; GLEW, built for GLX, finds
        // no GLX display there once it has loaded the GL functions.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        break;
    }
    OmbrixTest::LogCapture log;
    OmbrixTest::ScriptedApp app;
    std::string driver;
    app.onLoadContent = [&] {
        checks.expect(SDL_GL_GetCurrentContext() != nullptr, "a GL context in loadContent");
        driver = SDL_GetCurrentVideoDriver();
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "exit status");
    checks.expectEqual(app.journal, (OmbrixTest::Journal{"initialize", "loadContent"}), "journal");
    const Lines lines = log.lines();
    const auto count = [&lines](const char* level) {
        return std::count_if(lines.begin(), lines.end(), [level](const std::string& line) {
            return line.rfind(level, 0) == 0;
        });
    };
    checks.expectEqual(count("[FATAL]") + count("[ERROR]"), 0, "no failure logged");
    if (c.warning != nullptr) {
        checks.expect(count("[WARNING]") == 1 && std::find(lines.begin(), lines.end(),
                                                           std::string(c.warning)) != lines.end(),
                      "one Warning: " + ::testing::PrintToString(lines));
    }
    if (c.kind == Passing::ContextOnce) {
        checks.expectEqual(OmbrixTest::PlatformSeam::contextCreationCalls(), 2, "tried twice");
    }
    if (c.kind == Passing::DisplayOnce) {
        checks.expect(!driver.empty() && driver != "offscreen", "the game runs on the display");
    }
    return checks.result();
}

class StartUpRecoveryTest : public ::testing::TestWithParam<PassingFailure> {};

TEST_P(StartUpRecoveryTest, AFailureThatPassesIsTriedAgainAndTheGameRuns) {
    const PassingFailure& c = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([&c] { return startUpThatRecovers(c); });
}

const PassingFailure recoveries[] = {
    {"context_once", Passing::ContextOnce,
     "[WARNING] SDL_GL_CreateContext failed: the platform gave no reason: trying once more"},
#ifndef _WIN32
    // An X display the seam can hide, and SDL's EGL offscreen driver: Linux only.
    {"display_once", Passing::DisplayOnce,
     "[WARNING] SDL_Init reached no display and fell back to its offscreen video driver, which "
     "shows no window: trying the display again"},
    {"windowless_asked_for", Passing::WindowlessAskedFor, nullptr},
#endif
};

INSTANTIATE_TEST_SUITE_P(Application, StartUpRecoveryTest, ::testing::ValuesIn(recoveries),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
