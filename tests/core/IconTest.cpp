#include "support/ChildChecks.hpp"
#include "support/CpuImage.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/X11Icon.hpp"
#include "support/files/PngFile.hpp"

#include "engine/core/Application.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;
using OmbrixTest::CpuImage;

// Every pixel differs in every channel, alpha included, so that a wrong order of rows or
// channels shows; wider than high, so that a turned image shows too.
CpuImage pattern() {
    CpuImage image(12, 5);
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            image.set(x, y,
                      {static_cast<std::uint8_t>(10 + 20 * x), static_cast<std::uint8_t>(40 * y),
                       static_cast<std::uint8_t>(250 - 7 * x - 11 * y),
                       static_cast<std::uint8_t>(255 - 9 * x - 13 * y)});
        }
    }
    return image;
}

void writePng(const std::string& path, const CpuImage& image) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            const auto pixel = image.at(x, y);
            samples.insert(samples.end(), pixel.begin(), pixel.end());
        }
    }
    OmbrixTest::writePng(path, image.getWidth(), image.getHeight(), OmbrixTest::PngColour::Rgba,
                         samples);
}

int icon() {
    ChildChecks checks;
    OmbrixTest::ScriptedApp app;
    const OmbrixTest::TempDir dir;
    // Opening a named pipe waits for a writer for ever: returning proves it was left unopened.
    const std::string pipe = dir.file("icon.png");
    checks.expectEqual(mkfifo(pipe.c_str(), 0600), 0, "mkfifo");
    // Decoded by the same reader as textures: a file cut short fails instead of hanging.
    const std::string cut = dir.file("cut.png");
    OmbrixTest::writeCutPng(cut, OmbrixTest::PngCut::AfterText);
    const std::string unloadable[] = {dir.file("missing.png"), pipe, cut};
    const CpuImage image = pattern();
    const std::string imagePath = dir.file("image.png");
    writePng(imagePath, image);

    // Before the window exists a path is neither opened (the pipe would hang) nor kept for later.
    app.onInitialize = [&] {
        Application::setIcon(pipe);
        Application::setIcon(imagePath);
    };
    app.onLoadContent = [&] {
        SDL_Window* window = Application::getWindow();
        checks.expect(!OmbrixTest::readX11Icon(window), "no icon from the call before the window");
        for (const auto& path : unloadable) {
            Application::setIcon(path);
            checks.expect(!OmbrixTest::readX11Icon(window), "no icon from " + path);
        }
        Application::setIcon(imagePath);
        checks.expect(OmbrixTest::readX11Icon(window) == image, "the image is the icon");
        for (const auto& path : unloadable) {
            Application::setIcon(path);
            checks.expect(OmbrixTest::readX11Icon(window) == image, "the icon stays after " + path);
        }
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

// The icon is read back as the X server holds it for window managers.
TEST(Settings, IconAppliesOnlyToTheLiveWindow) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(icon);
}

} // namespace
