#pragma once

#include "support/GlContext.hpp"
#include "support/MemoryLogger.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace OmbrixTest {

/// Every render test starts on a cleared 400 x 300 frame with the log captured.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gl.resize(400, 300);
        gl.clear(0.0f, 0.0f, 0.0f);
        log.clear();
    }
    void TearDown() override { gl.resize(400, 300); }

    GlContext& gl = GlContext::get();
    LogCapture log;
};

/// Ends a death-test child: prints what went wrong and exits 0 only when nothing did. The
/// class-wide renderers are set up once per process, so their failures need a fresh one.
[[noreturn]] inline void finishChild(const std::string& problems) {
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(problems.empty() ? 0 : 1);
}

} // namespace OmbrixTest
