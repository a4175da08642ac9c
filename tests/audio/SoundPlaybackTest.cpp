// What reaches the output when sounds play, recorded by SDL's disk driver.

#include "support/LogCapture.hpp"
#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"

#include <Ombrix/audio/Audio.hpp>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::DiskAudio;
using OmbrixTest::Pcm;
namespace Signals = OmbrixTest::Signals;

constexpr std::uint64_t buffer = 512;
// Frames past a play() call within which its sound surely starts and nothing else plays.
constexpr std::uint64_t startWithin = 16 * buffer;

// Where two sample sequences first differ, as text; empty when they are equal.
std::string firstDifference(const std::vector<std::int16_t>& expected,
                            const std::vector<std::int16_t>& actual) {
    if (expected.size() != actual.size()) {
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    }
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (mismatch.first == expected.end()) {
        return {};
    }
    return "sample " + std::to_string(mismatch.first - expected.begin()) + ": expected " +
           std::to_string(*mismatch.first) + ", got " + std::to_string(*mismatch.second);
}

TEST(SoundPlayback, AWavAtTheOutputFormatReachesTheOutputBitForBit) {
    DiskAudio audio;
    const Pcm noise = Signals::noise(4800);
    const auto sound = Sound::load(audio.writeWav("noise.wav", noise));
    ASSERT_TRUE(sound);
    EXPECT_DOUBLE_EQ(sound->getDuration(), 0.1);

    const std::uint64_t from = audio.framesWritten();
    const Voice voice = Audio::play(sound);
    const std::int64_t start = audio.firstSound(from, startWithin);
    ASSERT_GE(start, 0) << "the sound never started";
    EXPECT_EQ(firstDifference(noise.samples, audio.read(start, noise.frames())), "");
    // And nothing after it.
    EXPECT_EQ(audio.firstSound(start + noise.frames(), buffer), -1);
}

struct Format {
    const char* extension;
    // The engine's decoders and SDL's resampler come out close to sox's, not equal: 0.967 for
    // each format under Windows' decoders, and for Ogg and MP3 here; 0.998 for FLAC here.
    double correlation;
};

void PrintTo(const Format& format, std::ostream* out) {
    *out << format.extension;
}

class CompressedSound : public ::testing::TestWithParam<Format> {};

// The fixture, a stereo sweep at 44,100 Hz, decoded, resampled and played by the engine, against
// the same file decoded and resampled by sox (tools/assets/make_audio_fixtures.sh). Decoders differ
// in how much of an MP3's encoder delay they trim, so the two are aligned first.
TEST_P(CompressedSound, DecodesLikeAReferenceDecoder) {
    const std::string fixtures = OMBRIX_AUDIO_FIXTURES;
    const std::string name = std::string("sweep.") + GetParam().extension;
    const auto reference =
        OmbrixTest::readWav(fixtures + "/sweep-" + GetParam().extension + "-reference.wav");
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->rate, 48000);
    ASSERT_EQ(reference->channels, 2);

    DiskAudio audio;
    const auto sound = Sound::load(fixtures + "/" + name);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->getDuration(), 0.4, 0.06);

    // MP3 decoders disagree by up to about 1,600 frames on where the sound begins.
    constexpr std::int64_t slack = 2000;
    ASSERT_TRUE(audio.waitForFrames(slack));
    const std::uint64_t from = audio.framesWritten();
    const Voice voice = Audio::play(sound);
    const std::int64_t start = audio.firstSound(from, startWithin);
    ASSERT_GE(start, 0);
    const auto first = static_cast<std::uint64_t>(start - slack);
    const std::vector<std::int16_t> out = audio.read(first, reference->frames() + 2 * slack);
    EXPECT_GT(Signals::bestCorrelation(reference->samples, out, 2 * slack), GetParam().correlation);
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedSound,
                         ::testing::Values(Format{"ogg", 0.93}, Format{"flac", 0.93},
                                           Format{"mp3", 0.93}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(info.param.extension);
                         });

struct Mix {
    const char* name;
    float volume;
    float pan;
    float master;
    double left; // the gain each side should get
    double right;
};

void PrintTo(const Mix& mix, std::ostream* out) {
    *out << mix.name;
}

class SoundMix : public ::testing::TestWithParam<Mix> {};

// The gain on each side, from the energy of a whole voice against its sound's: the window
// holds all of it and nothing else, wherever in it the voice starts.
TEST_P(SoundMix, VolumePanAndMasterVolumeScaleEachSide) {
    const Mix mix = GetParam();
    DiskAudio audio;
    const Pcm tone = Signals::sine(4800, 1000.0, 16000.0);
    const auto sound = Sound::load(audio.writeWav("tone.wav", tone));
    ASSERT_TRUE(sound);
    Audio::setMasterVolume(mix.master);

    const std::uint64_t from = audio.framesWritten();
    PlayOptions options;
    options.volume = mix.volume;
    options.pan = mix.pan;
    const Voice voice = Audio::play(sound, options);
    const std::vector<std::int16_t> out = audio.read(from, tone.frames() + startWithin);
    Audio::setMasterVolume(1.0f);

    const double tolerance = 0.01;
    EXPECT_NEAR(std::sqrt(Signals::energy(out, 0) / Signals::energy(tone.samples, 0)), mix.left,
                tolerance);
    EXPECT_NEAR(std::sqrt(Signals::energy(out, 1) / Signals::energy(tone.samples, 1)), mix.right,
                tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundMix,
    ::testing::Values(Mix{"as_recorded", 1.0f, 0.0f, 1.0f, 1.0, 1.0},
                      Mix{"left_only", 1.0f, -1.0f, 1.0f, 1.0, 0.0},
                      Mix{"right_only", 1.0f, 1.0f, 1.0f, 0.0, 1.0},
                      Mix{"half_right", 1.0f, 0.5f, 1.0f, 0.5, 1.0},
                      Mix{"quarter_left", 1.0f, -0.25f, 1.0f, 1.0, 0.75},
                      Mix{"half_volume", 0.5f, 0.0f, 1.0f, 0.5, 0.5},
                      Mix{"quarter_volume_half_right", 0.25f, 0.5f, 1.0f, 0.125, 0.25},
                      Mix{"half_master", 1.0f, 0.0f, 0.5f, 0.5, 0.5},
                      Mix{"volume_and_master", 0.5f, -1.0f, 0.5f, 0.25, 0.0},
                      Mix{"silent", 0.0f, 0.0f, 1.0f, 0.0, 0.0},
                      Mix{"out_of_range_clamped", 3.0f, -7.0f, 2.0f, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<Mix>& info) { return std::string(info.param.name); });

// Latency: frames in the file when play() is called against the frame where the sound starts.
// A trial counts only when the mixer produced nothing and the file did not grow during the
// call, right after the driver wrote a buffer: load on the machine then changes nothing.
TEST(SoundPlayback, StartsAtMostTwoBuffersAfterPlayIsCalled) {
    DiskAudio audio;
    const auto sound = Sound::load(audio.writeWav("click.wav", Signals::noise(480)));
    ASSERT_TRUE(sound);
    std::vector<std::int64_t> latencies;
    for (int attempt = 0; attempt < 100 && latencies.size() < 10; ++attempt) {
        const std::uint64_t written = audio.framesWritten();
        ASSERT_TRUE(audio.waitForFrames(written + 1));
        const std::uint64_t mixedBefore = audio.framesMixed();
        const std::uint64_t at = audio.framesWritten();
        Voice voice = Audio::play(sound);
        const bool quiet = audio.framesMixed() == mixedBefore && audio.framesWritten() == at;
        const std::int64_t start = audio.firstSound(at, startWithin);
        ASSERT_GE(start, 0);
        // Past the whole sound before the next trial.
        ASSERT_TRUE(audio.waitForFrames(static_cast<std::uint64_t>(start) + 480 + buffer));
        if (quiet) {
            latencies.push_back(start - static_cast<std::int64_t>(at));
        }
    }
    ASSERT_GE(latencies.size(), 5U) << "the audio thread never let a call through alone";
    const std::int64_t worst = *std::max_element(latencies.begin(), latencies.end());
    RecordProperty("worst_latency_frames", static_cast<int>(worst));
    EXPECT_LE(worst, static_cast<std::int64_t>(2 * buffer));
    EXPECT_GE(*std::min_element(latencies.begin(), latencies.end()), 0);
}

// Looping voices, so that every one still plays however slowly the calls come.
TEST(SoundPlayback, SixtyFourVoicesPlayAtOnceAndAFurtherOneIsRefused) {
    DiskAudio audio;
    std::vector<std::shared_ptr<Sound>> sounds;
    std::vector<Voice> voices;
    PlayOptions loop;
    loop.loop = true;
    std::int16_t sum = 0;
    for (int i = 1; i <= Audio::maxVoices; ++i) {
        sounds.push_back(
            Sound::load(audio.writeWav("constant" + std::to_string(i) + ".wav",
                                       Signals::constant(480, static_cast<std::int16_t>(i)))));
        ASSERT_TRUE(sounds.back());
        sum = static_cast<std::int16_t>(sum + i);
    }
    for (const auto& sound : sounds) {
        voices.push_back(Audio::play(sound, loop));
    }
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(),
                            [](const Voice& voice) { return voice.isPlaying(); }));
    const Voice refused = Audio::play(sounds.front(), loop);
    EXPECT_FALSE(refused.isPlaying());

    // Each voice exactly once in every frame.
    const std::vector<std::int16_t> all = audio.read(audio.framesWritten() + startWithin, 4800);
    ASSERT_EQ(all.size(), 9600U);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [sum](std::int16_t s) { return s == sum; }))
        << "expected every sample to be " << sum;

    voices.clear();
    EXPECT_EQ(Mix_Playing(-1), 0);
    const std::uint64_t after = audio.framesWritten() + startWithin;
    EXPECT_EQ(audio.firstSound(after, 4800), -1);
}

} // namespace
