#include "support/ChildChecks.hpp"
#include "support/CpuImage.hpp"
#include "support/GlContext.hpp"
#include "support/GlWindow.hpp"
#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"

#include <Ombrix/render/Screenshot.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Ombrix::Screenshot;
using OmbrixTest::GlContext;
using Pixel = std::array<std::uint8_t, 4>;

const Pixel red{255, 0, 0, 255};
const Pixel blue{0, 0, 255, 255};

// A blue frame with a red 16 × 8 block in its top-left corner, as the player sees it.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.resize(width, height);
        gl.clear(0.0f, 0.0f, 1.0f);
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom.
        glScissor(0, height - 8, 16, 8);
        gl.clear(1.0f, 0.0f, 0.0f);
        glDisable(GL_SCISSOR_TEST);
    }

    static constexpr int width = 48;
    static constexpr int height = 32;
    GlContext& gl = GlContext::get();
};

struct Probe {
    int x;
    int y;
    Pixel expected;
};

const Probe probes[] = {
    {0, 0, red}, {15, 7, red}, {16, 0, blue}, {0, 8, blue}, {0, 31, blue}, {47, 31, blue},
};

TEST_F(ScreenshotTest, RowZeroIsTheTopRowAsThePlayerSeesIt) {
    const Screenshot shot = Screenshot::take(width, height);
    ASSERT_EQ(shot.getWidth(), width);
    ASSERT_EQ(shot.getHeight(), height);
    ASSERT_EQ(shot.getPixels().size(), std::size_t{width * height * 4});
    for (const Probe& probe : probes) {
        EXPECT_EQ(shot.at(probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
    }
}

TEST_F(ScreenshotTest, SavedPngHoldsWhatThePlayerSawOpaque) {
    // Alpha left at zero by the drawing is nothing the player sees.
    glEnable(GL_SCISSOR_TEST);
    glScissor(width - 8, height - 8, 8, 8);
    gl.clear(0.0f, 1.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    const OmbrixTest::TempDir dir;
    ASSERT_TRUE(Screenshot::take(width, height).saveToFile(dir.file("shot.png")));

    const auto saved = OmbrixTest::CpuImage::load(dir.file("shot.png"));
    ASSERT_EQ(saved.getWidth(), width);
    ASSERT_EQ(saved.getHeight(), height);
    for (const Probe& probe : probes) {
        EXPECT_EQ(saved.at(probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
    }
    EXPECT_EQ(saved.at(width - 1, 0), (Pixel{0, 255, 0, 255}));
}

TEST_F(ScreenshotTest, SavingWhereNoFileCanBeMadeLogsAndFails) {
    const OmbrixTest::TempDir dir;
    const std::string path = dir.file("missing/shot.png");
    OmbrixTest::LogCapture log;
    EXPECT_FALSE(Screenshot::take(width, height).saveToFile(path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("[ERROR] Unable to save screenshot: " + path + ". Reason: ", 0),
              0u)
        << log.lines()[0];
}

int screenshotWithoutARenderContext() {
    OmbrixTest::ChildChecks checks;
    OmbrixTest::GlWindow window("no render context", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    OmbrixTest::LogCapture log;
    const Screenshot shot = Screenshot::take(64, 64);
    checks.expectEqual(shot.getWidth(), 0, "width");
    checks.expect(shot.getPixels().empty(), "no pixels");
    checks.expect(!shot.saveToFile("never.png"), "an empty screenshot is not saved");
    checks.expectEqual(
        log.lines(),
        std::vector<std::string>{
            "[ERROR] Screenshot::take: no OpenGL context yet: call it in loadContent() or later",
            "[ERROR] Unable to save screenshot: never.png. Reason: it is empty"},
        "log");
    return checks.result();
}

// Before Application::run opens the render context, or after it has released it.
TEST(ScreenshotDeathTest, WithoutARenderContextItLogsAndIsEmpty) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(screenshotWithoutARenderContext);
}

} // namespace
