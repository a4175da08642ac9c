// A voice handle ends what it started, and a handle to an ended voice is harmless.

#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"

#include <Ombrix/audio/Audio.hpp>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using namespace Ombrix;
using OmbrixTest::DiskAudio;
namespace Signals = OmbrixTest::Signals;

constexpr std::uint64_t settle = 16 * 512; // frames after a call by which it shows in the file

class VoiceTest : public ::testing::Test {
protected:
    DiskAudio audio;
    std::shared_ptr<Sound> shortSound =
        Sound::load(audio.writeWav("short.wav", Signals::noise(480)));
    std::shared_ptr<Sound> longSound =
        Sound::load(audio.writeWav("long.wav", Signals::constant(4800, 1000)));
    PlayOptions loop = [] {
        PlayOptions options;
        options.loop = true;
        return options;
    }();

    // Waits until what plays now has had time to show, then whether the file is silent there.
    bool silentFromNow() const {
        return audio.firstSound(audio.framesWritten() + settle, 2048) == -1;
    }
};

TEST_F(VoiceTest, ADestroyedHandleStopsItsVoice) {
    {
        const Voice voice = Audio::play(longSound, loop);
        EXPECT_TRUE(voice.isPlaying());
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(silentFromNow());
}

TEST_F(VoiceTest, ADetachedVoicePlaysToItsEnd) {
    Voice voice = Audio::play(shortSound);
    voice.detach();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    ASSERT_TRUE(audio.waitForFrames(audio.framesWritten() + settle));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(VoiceTest, StopEndsItAtOnceAndTheHandleReportsIt) {
    Voice voice = Audio::play(longSound, loop);
    voice.stop();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(silentFromNow());
}

// The ended voice's channel plays another sound now: the old handle must leave it alone.
TEST_F(VoiceTest, AHandleToAnEndedVoiceLeavesTheNextVoiceOnItsChannelAlone) {
    Voice ended = Audio::play(shortSound);
    ASSERT_TRUE(audio.waitForFrames(audio.framesWritten() + settle));
    ASSERT_FALSE(ended.isPlaying());
    Voice next = Audio::play(longSound, loop);
    ended.setVolume(0.0f);
    ended.setPan(1.0f);
    ended.stop();
    ended = Voice();
    EXPECT_TRUE(next.isPlaying());
    const auto out = audio.read(audio.framesWritten() + settle, 1);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1000, 1000}));
}

TEST_F(VoiceTest, AssigningAnotherVoiceStopsTheOneHeld) {
    Voice voice = Audio::play(longSound, loop);
    voice = Audio::play(shortSound);
    EXPECT_EQ(Mix_Playing(-1), 1);
    Voice moved = std::move(voice);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(moved.isPlaying() || Mix_Playing(-1) == 0);
}

TEST_F(VoiceTest, VolumeAndPanChangeAPlayingVoice) {
    Voice voice = Audio::play(longSound, loop);
    voice.setVolume(0.5f);
    voice.setPan(-1.0f);
    const auto out = audio.read(audio.framesWritten() + settle, 1);
    EXPECT_EQ(out, (std::vector<std::int16_t>{500, 0}));
}

TEST_F(VoiceTest, AnEmptySoundGivesAnEndedVoice) {
    Voice voice = Audio::play(nullptr);
    EXPECT_FALSE(voice.isPlaying());
    voice.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace
