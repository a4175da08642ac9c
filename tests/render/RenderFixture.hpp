#pragma once

#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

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

} // namespace OmbrixTest
