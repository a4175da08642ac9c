// The output opens when run starts the platform and closes when it shuts down; without a
// device the game runs on, silent, after one Warning line.

#include "support/ChildChecks.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/audio/Signals.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/audio/Audio.hpp>
#include <Ombrix/core/Application.hpp>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::ChildChecks;
using OmbrixTest::LogCapture;
using OmbrixTest::ScriptedApp;

const std::string initializing = "[INFO] Ombrix Engine initializing.";
const std::string initialized = "[INFO] Ombrix Engine initialized.";

struct Driver {
    const char* name;
    const char* driver;
    const char* device; // AUDIODEV, or null
    bool available;
};

void PrintTo(const Driver& d, std::ostream* out) {
    *out << d.name;
}

// Runs a game that loads and plays a sound and music on `driver`, then quits.
int playOn(const Driver& driver) {
    ChildChecks checks;
    OmbrixTest::TempDir dir;
    SDL_setenv("SDL_AUDIODRIVER", driver.driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", dir.file("output.raw").c_str(), 1);
    if (driver.device != nullptr) {
        SDL_setenv("AUDIODEV", driver.device, 1);
    }
    const std::string wav = dir.file("noise.wav");
    OmbrixTest::writeFile(wav, OmbrixTest::wavFile(OmbrixTest::Signals::noise(4800)));

    LogCapture log;
    ScriptedApp app;
    app.onLoadContent = [&] {
        checks.expectEqual(Audio::isAvailable(), driver.available, "isAvailable()");
        const auto sound = Sound::load(wav);
        checks.expect(sound != nullptr, "the sound loads");
        checks.expect(sound && sound->getDuration() == 0.1, "its duration");
        const Voice voice = Audio::play(sound);
        checks.expect(voice.isPlaying(), "the voice runs its course");
        const auto music = Music::open(wav);
        checks.expect(music != nullptr, "the music opens");
        Audio::playMusic(music);
        checks.expect(Audio::isMusicPlaying(), "the music plays");
        Audio::setMasterVolume(0.5f);
        Audio::stopMusic(0.1);
        Application::quit();
    };
    checks.expectEqual(Application::run(&app), 0, "run returns 0");
    checks.expect(!Audio::isAvailable(), "closed after the run");
    checks.expectEqual(Mix_QuerySpec(nullptr, nullptr, nullptr), 0, "the mixer is closed");
    checks.expectEqual(SDL_WasInit(0), 0U, "the platform is shut down");

    const std::vector<std::string> lines = log.lines();
    if (driver.available) {
        checks.expectEqual(lines, std::vector<std::string>{initializing, initialized}, "the log");
    } else {
        checks.expectEqual(lines.size(), std::size_t{3}, "three lines");
        if (lines.size() == 3) {
            const std::string warning = "[WARNING] No audio output: Mix_OpenAudioDevice failed: ";
            checks.expectEqual(lines[0], initializing, "first line");
            checks.expectEqual(lines[1].substr(0, warning.size()), warning, "one Warning");
            checks.expectEqual(lines[2], initialized, "last line");
        }
    }
    return checks.result();
}

class AudioRun : public ::testing::TestWithParam<Driver> {};

TEST_P(AudioRun, TheGamePlaysOrRunsOnSilentAndTheOutputClosesWithTheRun) {
    OMBRIX_EXPECT_IN_OWN_PROCESS([] { return playOn(GetParam()); });
}

// ALSA with a device that does not exist is a machine without a sound card; an unknown driver
// keeps SDL's whole audio part from starting, which must not stop the game either.
INSTANTIATE_TEST_SUITE_P(
    Drivers, AudioRun,
    ::testing::Values(Driver{"disk", "disk", nullptr, true},
                      Driver{"alsa_without_the_device", "alsa", "ombrix-no-such-device", false},
                      Driver{"unknown_driver", "no-such-driver", nullptr, false}),
    [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

} // namespace
