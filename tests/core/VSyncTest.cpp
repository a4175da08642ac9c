/*
 * Checks when Application::setVSync reaches the platform, running the application in its own
 * process: during initialize the interval is only stored, while loadContent runs it is applied at
 * once to the live window's current context, and after quit it is stored again without a platform
 * call. The swap-interval calls recorded by PlatformSeam, each with its interval, window and
 * context, are the evidence.
 */
#include "support/ChildChecks.hpp"
#include "support/PlatformSeam.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;
using OmbrixTest::ScriptedApp;
using OmbrixTest::PlatformSeam::swapIntervalCalls;

// Xvfb's software GLX has no swap control, so SDL_GL_GetSwapInterval cannot report an interval
// back; what the platform is asked to do, and on which context, is observed instead.
int vsyncOnTheLiveWindow() {
    ChildChecks checks;
    ScriptedApp app;
    app.onInitialize = [&] {
        Application::setVSync(1);
        checks.expect(swapIntervalCalls().empty(), "nothing applied before the window exists");
    };
    app.onLoadContent = [&] {
        SDL_Window* window = Application::getWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        // A reference to the recorded list, so the later checks see the calls made after each
        // clear.
        const auto& calls = swapIntervalCalls();
        checks.expect(calls.size() == 1 && calls[0].interval == 1 && calls[0].window == window &&
                          calls[0].context == context,
                      "the stored interval applied to the new window's context at start-up");

        swapIntervalCalls().clear();
        Application::setVSync(0);
        checks.expect(calls.size() == 1 && calls[0].interval == 0 && calls[0].window == window &&
                          calls[0].context == context,
                      "setVSync while running applies to the live window's context at once");
        checks.expectEqual(Application::getVSync(), 0, "stored");

        swapIntervalCalls().clear();
        Application::quit();
        // Quit has already been asked for, so this only updates the value getVSync returns.
        Application::setVSync(1);
        checks.expect(calls.empty(), "stored only once quitting");
        checks.expectEqual(Application::getVSync(), 1, "stored after quit");
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

TEST(Settings, VSyncAppliesToTheLiveWindowOnlyWhileRunning) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(vsyncOnTheLiveWindow);
}

} // namespace
