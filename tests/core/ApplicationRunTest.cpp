#include "support/ChildChecks.hpp"
#include "support/JournalState.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::ChildChecks;
using OmbrixTest::Journal;
using OmbrixTest::JournalState;
using OmbrixTest::LogCapture;
using OmbrixTest::ScriptedApp;

const std::string initializing = "[INFO] Ombrix Engine initializing.";
const std::string initialized = "[INFO] Ombrix Engine initialized.";

int countOf(const Journal& journal, const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

int secondEntry() {
    ChildChecks checks;
    ScriptedApp app;
    app.onLoadContent = [] { Application::quit(); };
    checks.expectEqual(Application::run(&app), 0, "first run returns 0");
    LogCapture log;
    ScriptedApp other;
    checks.expectEqual(Application::run(&other), -1, "second run returns -1");
    checks.expect(log.lines().empty(), "second run logs nothing");
    checks.expect(other.journal.empty(), "second run calls nothing");
    return checks.result();
}

TEST(ApplicationRun, SecondEntryReturnsMinusOneAndLogsNothing) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(secondEntry);
}

int nullThenReal() {
    ChildChecks checks;
    LogCapture log;
    checks.expectEqual(Application::run(nullptr), -2, "null app returns -2");
    checks.expect(log.lines().empty(), "null app logs nothing");
    ScriptedApp app;
    app.onLoadContent = [] { Application::quit(); };
    checks.expectEqual(Application::run(&app), 0, "real run after null returns 0");
    checks.expectEqual(log.lines(), Journal{initializing, initialized}, "start-up lines");
    return checks.result();
}

TEST(ApplicationRun, NullApplicationReturnsMinusTwoAndARealRunStillStarts) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(nullThenReal);
}

int platformFailure() {
    ChildChecks checks;
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LogCapture log;
    ScriptedApp app;
    checks.expectEqual(Application::run(&app), -1337, "failed start-up returns -1337");
    const std::string platformError = SDL_GetError();
    checks.expect(!platformError.empty(), "SDL reported an error");
    checks.expectEqual(log.lines(), Journal{initializing, "[FATAL] " + platformError},
                       "the platform's own text at Fatal");
    checks.expectEqual(app.journal, Journal{"initialize"}, "initialize ran, loadContent did not");
    checks.expectEqual(Application::run(&app), -1, "no second start after a failure");
    return checks.result();
}

TEST(ApplicationRun, PlatformStartUpFailureLogsTheErrorAtFatalAndReturnsMinus1337) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(platformFailure);
}

int quitFromLoadContent() {
    ChildChecks checks;
    ScriptedApp app;
    int closes = 0;
    app.onInitialize = [&closes] {
        EventManager::instance()->addHandler(
            std::type_index(typeid(WindowClose)), [&closes](Event*) { ++closes; }, false);
    };
    app.onLoadContent = [&] {
        Application::setState(std::make_shared<JournalState>("S", app.journal));
        Application::quit();
        checks.expectEqual(closes, 1, "WindowClose dispatched during loadContent");
    };
    checks.expectEqual(Application::run(&app), 0, "run returns 0");
    checks.expectEqual(app.journal, (Journal{"initialize", "loadContent", "S destroyed"}),
                       "the loop never ran");
    checks.expectEqual(SDL_WasInit(0), 0u, "the platform is shut down");
    checks.expect(!Application::isRunning(), "not running");
    return checks.result();
}

TEST(ApplicationRun, QuitInLoadContentSkipsTheLoopButShutsDown) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(quitFromLoadContent);
}

int loopOrder() {
    ChildChecks checks;
    ScriptedApp app;
    LogCapture log;
    app.onLoadContent = [&app] {
        Application::setState(std::make_shared<JournalState>("S", app.journal));
    };
    app.onUpdate = [](int count) {
        if (count == 40) {
            Application::quit();
        }
    };
    checks.expectEqual(Application::run(&app), 0, "run returns 0 after quit");
    checks.expectEqual(log.lines(), Journal{initializing, initialized}, "start-up lines");
    checks.expectEqual(app.lastDt, 0.005f, "dt is the 5 ms step");

    const Journal& j = app.journal;
    const auto enter = std::find(j.begin(), j.end(), "S enter");
    checks.expect(enter != j.end(), "the first state was entered");
    checks.expect(std::find(j.begin(), enter, "S update") == enter,
                  "the state is not updated in the first iteration");
    checks.expect(std::find(j.begin(), enter, "S render") == enter,
                  "the state is not rendered before it is entered");
    for (auto it = enter + 1; it != j.end(); ++it) {
        if (*it == "app update") {
            checks.expect(it + 1 != j.end() && *(it + 1) == "S update",
                          "state update follows app update");
        }
        if (*it == "app render") {
            checks.expect(j.end() - it >= 3 && *(it + 1) == "S render" &&
                              *(it + 2) == "post render",
                          "app render, state render, post render");
        }
    }
    checks.expectEqual(countOf(j, "app update"), 40, "updates until quit");
    checks.expect(countOf(j, "S enter") == 1 && countOf(j, "S exit") == 0,
                  "no exit at the end of the run");
    return checks.result();
}

TEST(ApplicationRun, EachStepUpdatesAppThenStateAndEachFrameRendersAppStateOverlay) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(loopOrder);
}

int iterationCompletesAfterPlatformQuit() {
    ChildChecks checks;
    ScriptedApp app;
    int keys = 0;
    app.onInitialize = [&] {
        auto manager = EventManager::instance();
        manager->addHandler(
            std::type_index(typeid(WindowClose)),
            [&app](Event*) {
                app.journal.push_back("close");
                Application::setState(std::make_shared<JournalState>("B", app.journal));
                SDL_Delay(12); // make sure a step is due after the events
            },
            false);
        manager->addHandler(
            std::type_index(typeid(KeyboardEvent)), [&keys](Event*) { ++keys; }, false);
    };
    app.onLoadContent = [&app] {
        auto first = std::make_shared<JournalState>("A", app.journal);
        first->updateHook = [&app] {
            if (std::count(app.journal.begin(), app.journal.end(), "A update") == 1) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                SDL_Event key{};
                key.type = SDL_KEYDOWN;
                key.key.keysym.sym = SDLK_F2;
                SDL_PushEvent(&key);
            }
        };
        Application::setState(first);
    };
    checks.expectEqual(Application::run(&app), 0, "run returns 0");
    const Journal& j = app.journal;
    const auto close = std::find(j.begin(), j.end(), "close");
    checks.expect(close != j.end(), "SDL_QUIT gave WindowClose");
    checks.expectEqual(keys, 1, "the key after SDL_QUIT was still dispatched");
    checks.expect(std::find(close, j.end(), "A update") != j.end(), "due steps still ran");
    checks.expect(std::find(close, j.end(), "post render") != j.end(), "the frame still rendered");
    checks.expect(std::find(close, j.end(), "B enter") != j.end(), "the pending switch applied");
    return checks.result();
}

TEST(ApplicationRun, IterationOfAPlatformQuitStillCompletes) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(iterationCompletesAfterPlatformQuit);
}

} // namespace
