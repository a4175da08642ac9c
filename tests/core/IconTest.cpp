#include "support/ChildChecks.hpp"
#include "support/CpuImage.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/WindowIcon.hpp"
#include "support/files/PngFile.hpp"

#include <Ombrix/core/Application.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;
using OmbrixTest::CpuImage;

// Every pixel differs in every channel, alpha included, so that a wrong order of rows or
// channels shows, and so does a turned image. Wider than high, unless the platform scales every
// icon to a size of its own: then of that size, so that the icon is the image unscaled.
CpuImage pattern() {
    const auto fixed = OmbrixTest::fixedIconSize();
    CpuImage image(fixed ? fixed->width : 12, fixed ? fixed->height : 5);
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
    // Decoded by the same reader as textures: a file cut short fails instead of hanging.
    const std::string cut = dir.file("cut.png");
    OmbrixTest::writeCutPng(cut, OmbrixTest::PngCut::AfterText);
    // A device is not even opened: /dev/zero would never end.
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/zero";
#endif
    std::vector<std::string> unloadable = {dir.file("missing.png"), device, cut};
    // Opening a named pipe waits for a writer for ever: returning proves it was left unopened.
    // Linux only: Windows has no named pipes in its file system (mkfifo).
#ifndef _WIN32
    const std::string pipe = dir.file("icon.png");
    checks.expectEqual(mkfifo(pipe.c_str(), 0600), 0, "mkfifo");
    unloadable.push_back(pipe);
#endif
    const CpuImage image = pattern();
    const std::string imagePath = dir.file("image.png");
    writePng(imagePath, image);

    // Before the window exists a path is neither opened (the pipe would hang) nor kept for later.
    app.onInitialize = [&] {
        for (const auto& path : unloadable) {
            Application::setIcon(path);
        }
        Application::setIcon(imagePath);
    };
    app.onLoadContent = [&] {
        SDL_Window* window = Application::getWindow();
        checks.expect(!OmbrixTest::readWindowIcon(window),
                      "no icon from the call before the window");
        for (const auto& path : unloadable) {
            Application::setIcon(path);
            checks.expect(!OmbrixTest::readWindowIcon(window), "no icon from " + path);
        }
        Application::setIcon(imagePath);
        checks.expect(OmbrixTest::readWindowIcon(window) == image, "the image is the icon");
        for (const auto& path : unloadable) {
            Application::setIcon(path);
            checks.expect(OmbrixTest::readWindowIcon(window) == image,
                          "the icon stays after " + path);
        }
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    return checks.result();
}

// The icon is read back as the platform holds it for window managers and task bars.
TEST(Settings, IconAppliesOnlyToTheLiveWindow) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(icon);
}

} // namespace
