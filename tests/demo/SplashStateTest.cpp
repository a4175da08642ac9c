#include "demo/SplashState.hpp"

#include "support/ChildChecks.hpp"
#include "support/GlContext.hpp"
#include "support/JournalState.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"
#include "support/SteppingClock.hpp"
#include "support/WorkingCopy.hpp"

#include "engine/core/RunWithClock.hpp"
#include <Ombrix/core/Application.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Demo::SplashState;

// The step length exactly as the loop computes it from its 5 ms.
const float step = static_cast<float>(5u) / 1000.0f;

TEST(SplashState, RequestsTheNextStateFromThe600thStepOfFiveMilliseconds) {
    OmbrixTest::GlContext::get();
    int requests = 0;
    auto splash = std::make_shared<SplashState>([&requests] {
        ++requests;
        return std::make_shared<Ombrix::State>();
    });

    // 3 - 0.005 × 599 is still just above zero in float arithmetic; the 600th step takes
    // it below.
    for (int i = 1; i < 600; ++i) {
        splash->update(step);
    }
    EXPECT_EQ(requests, 0);
    EXPECT_GT(splash->getTimeLeft(), 0.0f);

    splash->update(step);
    EXPECT_EQ(requests, 1);
    EXPECT_LT(splash->getTimeLeft(), 0.0f);

    // Further steps before the switch repeat the request of the state already made.
    splash->update(step);
    splash->update(step);
    EXPECT_EQ(requests, 1);
}

TEST(SplashState, TimeLeftOfExactlyZeroDoesNotEndIt) {
    OmbrixTest::GlContext::get();
    int requests = 0;
    SplashState splash([&requests] {
        ++requests;
        return nullptr;
    });
    splash.update(3.0f);
    EXPECT_EQ(splash.getTimeLeft(), 0.0f);
    EXPECT_EQ(requests, 0);
    splash.update(step);
    EXPECT_EQ(requests, 1);
}

// A run of slow frames, each many steps long, so that the splash's time runs out with steps still
// due before the switch: one menu is made (each would load its images and font), and the
// splash's request, repeated at each of those steps, wins over one made between them.
int slowFramesMakeTheNextStateOnce() {
    OmbrixTest::ChildChecks checks;
    OmbrixTest::Journal journal;
    int made = 0;
    bool detoured = false;
    std::shared_ptr<SplashState> splash;
    OmbrixTest::ScriptedApp app;
    const auto entered = [&journal](const std::string& name) {
        return std::count(journal.begin(), journal.end(), name + " enter");
    };
    app.onLoadContent = [&] {
        splash = std::make_shared<SplashState>([&] {
            ++made;
            auto menu = std::make_shared<OmbrixTest::JournalState>("menu", journal);
            menu->updateHook = [] { Ombrix::Application::quit(); };
            return menu;
        });
        Ombrix::Application::setState(splash);
    };
    // The application updates before the state in each step: this lands between two of the
    // splash's requests.
    app.onUpdate = [&](int) {
        if (!detoured && splash->getTimeLeft() < 0.0f && entered("menu") == 0) {
            Ombrix::Application::setState(
                std::make_shared<OmbrixTest::JournalState>("detour", journal));
            detoured = true;
        }
    };
    OmbrixTest::SteppingClock clock(40);
    checks.expectEqual(Ombrix::detail::runWithClock(&app, clock), 0, "run returns 0");
    checks.expect(detoured, "a request came between two of the splash's steps");
    checks.expectEqual(made, 1, "menus made");
    checks.expectEqual(entered("menu"), 1, "menu entered");
    checks.expectEqual(entered("detour"), 0, "detour entered");
    return checks.result();
}

TEST(SplashState, SlowFramesMakeTheNextStateOnceAndItsRequestStands) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(slowFramesMakeTheNextStateOnce);
}

TEST(SplashState, WithoutItsImageItLogsAndThrows) {
    OmbrixTest::GlContext::get();
    OmbrixTest::WorkingCopy data({"splash.png"});
    OmbrixTest::LogCapture log;
    try {
        SplashState splash;
        FAIL() << "constructed without splash.png";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Sprite texture can't be null!");
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ERROR] Unable to load texture: splash.png. "
                                                     "Reason: no such file",
                                                     "[FATAL] Sprite texture can't be null!"}));
}

} // namespace
