/*
 * Tests of Application::run and the fixed-step loop behind it, each run in a child process of its
 * own, because a process gets only one run and later calls return -1. Every scenario collects its
 * checks in a ChildChecks and returns their result as the child's outcome. A ScriptedApp and
 * JournalState record each hook they reach in a journal, so the tests compare the order of calls,
 * not timing. detail::runWithClock takes a SteppingClock instead of the real one, so the number of
 * steps in each iteration is fixed. LogCapture compares the engine's log lines exactly, down to
 * the warning for an out-of-range time step.
 */
#include "support/ChildChecks.hpp"
#include "support/JournalState.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"
#include "support/SteppingClock.hpp"

#include "engine/core/RunWithClock.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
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
using OmbrixTest::SteppingClock;

const std::string initializing = "[INFO] Ombrix Engine initializing.";
const std::string initialized = "[INFO] Ombrix Engine initialized.";

// Counts exact matches only, so "S update" is not counted under "app update".
int countOf(const Journal& journal, const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

// The LogCapture starts after the first run, so its lines come from the second run alone and must
// be empty.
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

// A null application is turned away with -2 before anything else happens, and it does not use up
// the process's one run: the real run after it starts and logs both start-up lines.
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
    // An unknown video driver makes SDL_Init fail inside run.
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LogCapture log;
    ScriptedApp app;
    checks.expectEqual(Application::run(&app), -1337, "failed start-up returns -1337");
    // The error is read after run returns, so it is the same text that the engine appended to its
    // Fatal line.
    const std::string platformError = SDL_GetError();
    checks.expect(!platformError.empty(), "SDL reported an error");
    checks.expectEqual(log.lines(),
                       Journal{initializing, "[FATAL] SDL_Init failed: " + platformError},
                       "the call and the platform's own text at Fatal");
    // initialize runs before the platform starts, so it appears in the journal even though
    // start-up failed.
    checks.expectEqual(app.journal, Journal{"initialize"}, "initialize ran, loadContent did not");
    // A failed start still uses up the run.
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
    // The handler is registered in initialize, so it is in place before loadContent calls quit.
    app.onInitialize = [&closes] {
        EventManager::instance()->addHandler(
            std::type_index(typeid(WindowClose)), [&closes](Event*) { ++closes; }, false);
    };
    app.onLoadContent = [&] {
        Application::setState(std::make_shared<JournalState>("S", app.journal));
        Application::quit();
        // closes is already 1 straight after quit(), so WindowClose is dispatched within the quit
        // call and not on a later iteration.
        checks.expectEqual(closes, 1, "WindowClose dispatched during loadContent");
    };
    checks.expectEqual(Application::run(&app), 0, "run returns 0");
    // The state set in loadContent is never entered, because the loop never runs, but it is still
    // released at shutdown.
    checks.expectEqual(app.journal, (Journal{"initialize", "loadContent", "S destroyed"}),
                       "the loop never ran");
    checks.expectEqual(SDL_WasInit(0), 0u, "the platform is shut down");
    checks.expect(!Application::isRunning(), "not running");
    return checks.result();
}

TEST(ApplicationRun, QuitInLoadContentSkipsTheLoopButShutsDown) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(quitFromLoadContent);
}

// How fast the loop's clock runs against the loop, and what a run that quits in its 40th update
// then does: the iteration in progress completes, every step that was due in it included.
struct Pace {
    const char* name;
    // Sets the pace of the SteppingClock that the loop reads.
    std::uint32_t millisecondsPerRead;
    int updates;
    int frames;
};

void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.name;
}

int loopOrder(const Pace& pace) {
    ChildChecks checks;
    ScriptedApp app;
    LogCapture log;
    SteppingClock clock(pace.millisecondsPerRead);
    app.onLoadContent = [&app] {
        Application::setState(std::make_shared<JournalState>("S", app.journal));
    };
    app.onUpdate = [](int count) {
        if (count == 40) {
            Application::quit();
        }
    };
    checks.expectEqual(detail::runWithClock(&app, clock), 0, "run returns 0 after quit");
    checks.expectEqual(log.lines(), Journal{initializing, initialized}, "start-up lines");
    // dt is the 5 ms step expressed in seconds.
    checks.expectEqual(app.lastDt, 0.005f, "dt is the 5 ms step");

    const Journal& j = app.journal;
    const auto enter = std::find(j.begin(), j.end(), "S enter");
    checks.expect(enter != j.end(), "the first state was entered");
    // The first iteration's frame may render app and overlay, but the state's own update and
    // render come only after "S enter".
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
    // The state is destroyed after the last frame, without an "S exit".
    const Journal lastIteration{"app update", "S update",    "app render",
                                "S render",   "post render", "S destroyed"};
    checks.expect(j.size() >= lastIteration.size() &&
                      Journal(j.end() - lastIteration.size(), j.end()) == lastIteration,
                  "the last iteration ends with its frame, then the state is released");
    checks.expectEqual(countOf(j, "app update"), pace.updates, "updates");
    checks.expectEqual(countOf(j, "post render"), pace.frames, "frames");
    checks.expect(countOf(j, "S enter") == 1 && countOf(j, "S exit") == 0,
                  "no exit at the end of the run");
    return checks.result();
}

class ApplicationRunPace : public ::testing::TestWithParam<Pace> {};

TEST_P(ApplicationRunPace, EachStepUpdatesAppThenStateAndEachFrameRendersAppStateOverlay) {
    const Pace pace = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([=] { return loopOrder(pace); });
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationRun, ApplicationRunPace,
    ::testing::Values(
        // The loop keeps up: one step, one frame and a sleep each iteration.
        Pace{"KeepingUp", 1, 40, 40},
        // Each iteration finds 30 ms gone (the first 15): three steps, then six at a time,
        // so the 40th update falls in the iteration of the 40th to 45th.
        Pace{"SixStepsBehind", 15, 45, 8}),
    [](const ::testing::TestParamInfo<Pace>& info) { return info.param.name; });

// During A's first update, an SDL_QUIT and then a key press are pushed. When the close handler
// runs, it queues a switch to B and moves the clock forward, and the rest of the iteration must
// still run: the key is dispatched, A's due steps run, the frame renders and B is entered.
int iterationCompletesAfterPlatformQuit() {
    ChildChecks checks;
    ScriptedApp app;
    SteppingClock clock(1);
    int keys = 0;
    app.onInitialize = [&] {
        auto manager = EventManager::instance();
        manager->addHandler(
            std::type_index(typeid(WindowClose)),
            [&app, &clock](Event*) {
                app.journal.push_back("close");
                Application::setState(std::make_shared<JournalState>("B", app.journal));
                // With the 5 ms step, 12 ms gives two steps and leaves 2 ms over.
                clock.now += 12; // two steps are due after the events
            },
            false);
        manager->addHandler(
            std::type_index(typeid(KeyboardEvent)), [&keys](Event*) { ++keys; }, false);
    };
    app.onLoadContent = [&app] {
        auto first = std::make_shared<JournalState>("A", app.journal);
        first->updateHook = [&app] {
            // Only on the first update, so each event is pushed once.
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
    checks.expectEqual(detail::runWithClock(&app, clock), 0, "run returns 0");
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

// A game that closes when its window closes: its WindowClose handler quits. WindowClose is
// announced once per run, however often quit() follows; a quit before the run does not use up
// the run's announcement.
enum class Closer { Game, Platform };

// The handler itself calls quit, so a quit from the game and a close from the platform both come
// back into quit while WindowClose is being handled.
int quitOnClose(Closer closer) {
    ChildChecks checks;
    ScriptedApp app;
    SteppingClock clock(1);
    int closes = 0;
    const auto onClose = EventManager::instance()->on<WindowClose>(
        [&closes](const WindowClose&) {
            ++closes;
            Application::quit();
        },
        Registration::Strong);
    // The quit before the run announces WindowClose, so closes becomes 1. The run must still make
    // its own announcement, which brings the total to 2.
    Application::quit();
    checks.expectEqual(closes, 1, "a quit before the run announces WindowClose");

    app.onUpdate = [closer](int count) {
        if (count != 3) {
            return;
        }
        // Two quits, or two SDL_QUIT events, in the same update still give only one announcement
        // during the run.
        for (int i = 0; i < 2; ++i) {
            if (closer == Closer::Game) {
                Application::quit();
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    };
    checks.expectEqual(detail::runWithClock(&app, clock), 0, "run returns 0");
    checks.expectEqual(closes, 2, "WindowClose announcements, the run's one included");
    checks.expect(!Application::isRunning(), "not running");
    return checks.result();
}

TEST(ApplicationRun, WindowCloseHandlerThatQuitsIsCalledOnceWhenTheGameQuits) {
    OMBRIX_EXPECT_IN_OWN_PROCESS([] { return quitOnClose(Closer::Game); });
}

TEST(ApplicationRun, WindowCloseHandlerThatQuitsIsCalledOnceWhenThePlatformCloses) {
    OMBRIX_EXPECT_IN_OWN_PROCESS([] { return quitOnClose(Closer::Platform); });
}

// Ends the child with a message where a hung loop would go on for ever: the loop reads the
// clock far more often than the runs below need, or the steps of one iteration never end.
[[noreturn]] void hung(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    // Exit code 2 ends the child, so a hung loop fails the test instead of running for ever.
    std::exit(2);
}

class BoundedClock : public SteppingClock {
public:
    using SteppingClock::SteppingClock;

    std::uint32_t ticks() override {
        // 100,000 reads is far more than a three-update run needs, so reaching it means the loop
        // is reading the clock without ever stepping.
        if (++reads > 100000) {
            hung("the loop reads the clock on and on without a step");
        }
        return SteppingClock::ticks();
    }

private:
    int reads = 0;
};

struct StepCase {
    const char* name;
    // Requested length in milliseconds; dt is the step actually taken, in seconds.
    std::uint32_t asked;
    float dt;
    std::string warning; // empty for none
};

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << step.name;
}

int runWithStep(const StepCase& step) {
    ChildChecks checks;
    ScriptedApp app;
    LogCapture log;
    BoundedClock clock(1);
    // The step is set in initialize, before the loop first reads the clock.
    app.onInitialize = [&step] { Application::setTimeStep(step.asked); };
    app.onUpdate = [](int count) {
        if (count == 3) {
            Application::quit();
        }
        // Catches one iteration that steps without end, as a clamp of 0 to 0 ms would cause.
        if (count > 100000) {
            hung("the steps of one iteration never end");
        }
    };
    checks.expectEqual(detail::runWithClock(&app, clock), 0, "run returns 0");
    checks.expect(app.updates >= 3, "the loop stepped");
    checks.expectEqual(app.lastDt, step.dt, "dt of the step taken");
    // getTimeStep returns the value as asked and not as clamped, for example 0 and not 1.
    checks.expectEqual(Application::getTimeStep(), step.asked, "the length asked is kept");
    Journal expected{initializing, initialized};
    if (!step.warning.empty()) {
        // The warning lies between the two start-up lines, because it is logged while the run
        // starts, after initialize has set the step.
        expected.insert(expected.begin() + 1, "[WARNING] " + step.warning);
    }
    checks.expectEqual(log.lines(), expected, "log");
    return checks.result();
}

class ApplicationRunStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ApplicationRunStep, LengthOutsideOneToAThousandMillisecondsIsKeptButTakenAsTheNearestEnd) {
    const StepCase step = GetParam();
    OMBRIX_EXPECT_IN_OWN_PROCESS([=] { return runWithStep(step); });
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationRun, ApplicationRunStep,
    ::testing::Values(StepCase{"Zero", 0, 0.001f,
                               "Time step of 0 ms is out of range (1 to 1000 ms): the loop "
                               "steps 1 ms at a time"},
                      StepCase{"Shortest", 1, 0.001f, ""}, StepCase{"Longest", 1000, 1.0f, ""},
                      // What setTimeStep(-1) passes.
                      StepCase{"Largest", 0xFFFFFFFFu, 1.0f,
                               "Time step of 4294967295 ms is out of range (1 to 1000 ms): the "
                               "loop steps 1000 ms at a time"}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

} // namespace
