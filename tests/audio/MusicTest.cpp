// Music streams on the audio thread: a game thread that sleeps does not stop it.

#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"

#include <Ombrix/audio/Audio.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::DiskAudio;
namespace Signals = OmbrixTest::Signals;

// 16 blocks of 512 frames, that is 8,192 frames or about 0.17 s at 48,000 frames a second: the
// time after a call by which its effect shows in the recorded file.
constexpr std::uint64_t settle = 16 * 512;
constexpr std::uint64_t second = 48000;

// Samples are interleaved stereo, left then right. A frame counts as silent only when both
// channels are 0; a trailing odd sample is ignored, and an empty vector gives true.
bool noSilentFrame(const std::vector<std::int16_t>& samples) {
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] == 0 && samples[i + 1] == 0) {
            return false;
        }
    }
    return true;
}

// Never 0: any silent frame is a gap.
OmbrixTest::Pcm humm(std::size_t frames) {
    return Signals::sine(frames, 220.0, 4000.0, 8000.0);
}

// The music lasts three seconds, so the two seconds read from its first sound lie inside it, and
// they include the half second the game thread spent asleep.
TEST(Music, PlaysOnWithoutAGapWhileTheGameThreadSleepsHalfASecond) {
    DiskAudio audio;
    const auto music = Music::open(audio.writeWav("music.wav", humm(3 * second)));
    ASSERT_TRUE(music);
    const std::uint64_t from = audio.framesWritten();
    Audio::playMusic(music);
    EXPECT_TRUE(Audio::isMusicPlaying());
    SDL_Delay(500);
    // Returns the frame where sound first appears within settle frames of from, or a negative
    // value when there is none.
    const std::int64_t start = audio.firstSound(from, settle);
    ASSERT_GE(start, 0);
    EXPECT_TRUE(noSilentFrame(audio.read(static_cast<std::uint64_t>(start), 2 * second)));
}

struct Looped {
    const char* name;
    std::function<std::string(const DiskAudio&)> make;
};

void PrintTo(const Looped& c, std::ostream* out) {
    *out << c.name;
}

// The silence that lets a single pass's last frames out of the resampler would be a gap
// between passes; at 48,000 Hz there is none to leave out.
std::vector<Looped> looped() {
    // Fixture files already exist on disk, so the DiskAudio argument is ignored and only the path
    // is built.
    const auto fixture = [](const char* name) {
        return [=](const DiskAudio&) { return std::string(OMBRIX_AUDIO_FIXTURES) + "/" + name; };
    };
    return {
        {"wav_48000_hz", [](const DiskAudio& a) { return a.writeWav("loop.wav", humm(4800)); }},
        {"wav_22050_hz",
         [](const DiskAudio& a) {
             OmbrixTest::Pcm pcm = humm(4800);
             // The same 4,800 frames, now marked 22,050 Hz, last about 0.22 s and must be
             // resampled to the output rate.
             pcm.rate = 22050;
             return a.writeWav("loop-22050.wav", pcm);
         }},
        {"flac_22050_hz", fixture("tone-22050.flac")},
        {"mp3_8000_hz", fixture("tone-8000.mp3")},
    };
}

class MusicLoops : public ::testing::TestWithParam<Looped> {};

TEST_P(MusicLoops, WithoutAGapUntilStoppedThenFallsSilent) {
    DiskAudio audio;
    const auto music = Music::open(GetParam().make(audio));
    ASSERT_TRUE(music);
    PlayOptions options;
    options.loop = true;
    const std::uint64_t from = audio.framesWritten();
    Audio::playMusic(music, options);
    const std::int64_t start = audio.firstSound(from, settle);
    ASSERT_GE(start, 0);
    // Four times its length or more, and it plays on.
    EXPECT_TRUE(noSilentFrame(audio.read(static_cast<std::uint64_t>(start), 48000)));
    EXPECT_TRUE(Audio::isMusicPlaying());
    Audio::stopMusic();
    EXPECT_FALSE(Audio::isMusicPlaying());
    // Skipping settle frames lets the stop take effect; after that, 4,800 frames must be silent.
    EXPECT_EQ(audio.firstSound(audio.framesWritten() + settle, 4800), -1);
}

INSTANTIATE_TEST_SUITE_P(Files, MusicLoops, ::testing::ValuesIn(looped()),
                         [](const ::testing::TestParamInfo<Looped>& info) {
                             return std::string(info.param.name);
                         });

TEST(Music, EndsByItselfWhenNotLooping) {
    DiskAudio audio;
    const auto music = Music::open(audio.writeWav("once.wav", humm(4800)));
    ASSERT_TRUE(music);
    Audio::playMusic(music);
    // Waits until the 4,800 frames of the music and the settle margin have been written; by then
    // music that does not loop must have ended.
    ASSERT_TRUE(audio.waitForFrames(audio.framesWritten() + 4800 + settle));
    EXPECT_FALSE(Audio::isMusicPlaying());
}

// Master volume scales the music too; the music's own volume on top.
TEST(Music, VolumeAndMasterVolumeScaleIt) {
    DiskAudio audio;
    const auto tone = Signals::sine(second, 500.0, 16000.0);
    const auto music = Music::open(audio.writeWav("tone.wav", tone));
    ASSERT_TRUE(music);
    PlayOptions options;
    options.volume = 0.5f;
    Audio::setMasterVolume(0.5f);
    Audio::playMusic(music, options);
    const std::vector<std::int16_t> out = audio.read(audio.framesWritten() + settle, 4800);
    // Master volume belongs to Audio, not to the music, so it is put back to 1.0 before any
    // assertion can end the test early.
    Audio::setMasterVolume(1.0f);
    const auto peak = std::max_element(out.begin(), out.end());
    ASSERT_NE(peak, out.end());
    // Worked: an amplitude of 16,000 × 0.5 music volume × 0.5 master volume gives a peak of 4,000,
    // within 200.
    EXPECT_NEAR(*peak, 4000, 200);
}

TEST(Music, FadesIn) {
    DiskAudio audio;
    const auto music =
        Music::open(audio.writeWav("fade.wav", Signals::sine(second, 500.0, 16000.0)));
    ASSERT_TRUE(music);
    const std::uint64_t from = audio.framesWritten();
    // A 0.5 s fade is 24,000 frames. The early window is the first 2,400 frames; the late window
    // starts 2,400 frames after the fade ends, and its channel 0 energy must be more than ten
    // times the early window's.
    Audio::playMusic(music, {}, 0.5);
    const std::int64_t start = audio.firstSound(from, settle);
    ASSERT_GE(start, 0);
    const auto early = audio.read(static_cast<std::uint64_t>(start), 2400);
    const auto late = audio.read(static_cast<std::uint64_t>(start) + 24000 + 2400, 2400);
    EXPECT_LT(Signals::energy(early, 0) * 10, Signals::energy(late, 0));
}

TEST(Music, AnEmptyMusicStopsTheMusic) {
    DiskAudio audio;
    const auto music = Music::open(audio.writeWav("music.wav", humm(second)));
    ASSERT_TRUE(music);
    Audio::playMusic(music);
    // Playing a null music stops whatever music is playing.
    Audio::playMusic(nullptr);
    EXPECT_FALSE(Audio::isMusicPlaying());
}

} // namespace
