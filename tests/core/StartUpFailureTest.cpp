#include "support/ChildChecks.hpp"
#include "support/LogCapture.hpp"
#include "support/PlatformSeam.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;

const std::string netError = "SDL2_net could not start its network stack";

// The start-up step made to fail, each after SDL_Init has succeeded.
enum class Step { Window, Context, Glew, Net };

struct StartUpFailure {
    const char* name;
    Step step;
    const char* mentions; // in the error text of the step that was made to fail
};

void PrintTo(const StartUpFailure& c, std::ostream* out) {
    *out << c.name;
}

void injectFailure(Step step) {
    switch (step) {
    case Step::Window:
        // An OpenGL window first loads the GL library, which SDL then cannot find.
        SDL_setenv("SDL_OPENGL_LIBRARY", "ombrix-missing/libGL-none.so", 1);
        break;
    case Step::Context:
        // Mesa then offers no more than GL 3.3 and refuses the 4.0 context.
        SDL_setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
        break;
    case Step::Glew:
        // SDL's windowless driver makes its context through EGL; GLEW, built for GLX, finds
        // no GLX display.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        break;
    case Step::Net:
        OmbrixTest::PlatformSeam::failNetInit(netError);
        break;
    }
}

// The platform's own error text, asked of the platform after run has returned: run releases
// nothing on failure, so a context it made is still current.
std::string platformError(Step step) {
    switch (step) {
    case Step::Window:
    case Step::Context:
        return SDL_GetError();
    case Step::Glew:
        glewExperimental = GL_TRUE;
        return reinterpret_cast<const char*>(glewGetErrorString(glewInit()));
    case Step::Net:
        return netError;
    }
    return {};
}

int failingStartUp(Step step, const std::string& mentions) {
    ChildChecks checks;
    injectFailure(step);
    OmbrixTest::LogCapture log;
    OmbrixTest::ScriptedApp app;
    app.onLoadContent = [] { Application::quit(); };
    checks.expectEqual(Application::run(&app), -1337, "exit status");

    // What is left shows which step failed.
    const bool window = Application::getWindow() != nullptr;
    const bool context = SDL_GL_GetCurrentContext() != nullptr;
    checks.expectEqual(window, step != Step::Window, "the window exists after its step");
    checks.expectEqual(context, step == Step::Glew || step == Step::Net,
                       "the context exists after its step");
    checks.expectEqual(OmbrixTest::PlatformSeam::netInitCalls(), step == Step::Net ? 1 : 0,
                       "SDL2_net started only after GLEW");

    const std::string error = platformError(step);
    checks.expect(!error.empty() && error.find(mentions) != std::string::npos,
                  "the error comes from the step that was made to fail");
    checks.expectEqual(
        log.lines(),
        std::vector<std::string>{"[INFO] Ombrix Engine initializing.", "[FATAL] " + error},
        "the platform's own text at Fatal, nothing after it");
    checks.expectEqual(app.journal, OmbrixTest::Journal{"initialize"},
                       "initialize ran, loadContent did not");
    checks.expect(!Application::isRunning(), "not running");
    return checks.result();
}

class StartUpFailureTest : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFailureTest, LogsThePlatformErrorAtFatalAndReturnsMinus1337BeforeLoadContent) {
    const StartUpFailure& c = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([&c] { return failingStartUp(c.step, c.mentions); });
}

const StartUpFailure failures[] = {
    {"window", Step::Window, "ombrix-missing/libGL-none.so"},
#ifndef _WIN32
    // Both injections rely on Mesa's GLX and SDL's EGL offscreen driver, which Windows lacks.
    {"context", Step::Context, "GL context"},
    {"glew", Step::Glew, ""},
#endif
    {"net", Step::Net, "SDL2_net"},
};

INSTANTIATE_TEST_SUITE_P(Application, StartUpFailureTest, ::testing::ValuesIn(failures));

} // namespace
