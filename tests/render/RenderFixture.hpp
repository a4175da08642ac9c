#pragma once

#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

namespace OmbrixTest {

/// Every render test starts on a cleared 400 x 300 frame with the log captured, under a fresh
/// render context: no blend mode chosen and no view.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gl.renewRenderContext();
        gl.resize(400, 300);
        gl.clear(0.0f, 0.0f, 0.0f);
        log.clear();
    }
    void TearDown() override { gl.resize(400, 300); }

    GlContext& gl = GlContext::get();
    LogCapture log;
};

} // namespace OmbrixTest
