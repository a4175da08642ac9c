#include "demo/SplashState.hpp"

#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/WorkingCopy.hpp"

#include <Ombrix/core/Application.hpp>

#include <gtest/gtest.h>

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

    // Until the switch takes it, every further step repeats the request.
    splash->update(step);
    EXPECT_EQ(requests, 2);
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
