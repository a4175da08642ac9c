// Sound::load and Music::open take the same files and refuse the same ones: a file that plays
// as a sound plays as music, every sample of it, and what neither plays is one Error line.

#include "support/LogCapture.hpp"
#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/audio/Audio.hpp>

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
using OmbrixTest::LogCapture;
using OmbrixTest::Pcm;
using Bytes = std::vector<std::uint8_t>;

const std::string fixtures = OMBRIX_AUDIO_FIXTURES;
constexpr std::uint64_t settle = 16 * 512;

std::string written(const DiskAudio& audio, const std::string& name, const Bytes& bytes) {
    const std::string path = audio.folder().file(name);
    OmbrixTest::writeFile(path, bytes);
    return path;
}

// A tone that never reaches 0, so that every frame of it shows in the output.
Pcm tone(int rate, int channels, double seconds) {
    Pcm pcm =
        OmbrixTest::Signals::sine(static_cast<std::size_t>(rate * seconds), 300.0, 3000.0, 9000.0);
    pcm.rate = rate;
    if (channels == 1) {
        std::vector<std::int16_t> mono;
        for (std::size_t i = 0; i < pcm.samples.size(); i += 2) {
            mono.push_back(pcm.samples[i]);
        }
        pcm.samples = mono;
    }
    pcm.channels = channels;
    return pcm;
}

// As some tools write them: no bytes per second (offset 28), no bytes per frame (32).
Bytes withoutFrameSize(const Pcm& pcm) {
    Bytes bytes = OmbrixTest::wavFile(pcm);
    for (std::size_t i = 28; i < 34; ++i) {
        bytes[i] = 0;
    }
    return bytes;
}

struct Playable {
    const char* name;
    std::function<std::string(const DiskAudio&)> make;
    double seconds;
    double tolerance; // seconds: ADPCM ends on a whole block
};

void PrintTo(const Playable& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Playable> playables() {
    const auto pcm = [](const char* name, int rate, int channels) {
        return [=](const DiskAudio& a) {
            return written(a, name, OmbrixTest::wavFile(tone(rate, channels, 0.25)));
        };
    };
    const auto fixture = [](const char* name) {
        return [=](const DiskAudio&) { return fixtures + "/" + name; };
    };
    return {
        {"wav_4000_hz", pcm("slow.wav", 4000, 1), 0.25, 0.001},
        {"wav_22050_hz_mono", pcm("mono.wav", 22050, 1), 0.25, 0.001},
        {"wav_44100_hz_stereo", pcm("stereo.wav", 44100, 2), 0.25, 0.001},
        {"wav_48000_hz", pcm("native.wav", 48000, 2), 0.25, 0.001},
        {"wav_96000_hz", pcm("fast.wav", 96000, 2), 0.25, 0.001},
        {"wav_8_bit_4000_hz", fixture("tone-u8-4000.wav"), 0.25, 0.001},
        {"wav_without_frame_size",
         [](const DiskAudio& a) {
             return written(a, "sizeless.wav", withoutFrameSize(tone(11025, 1, 0.25)));
         },
         0.25, 0.001},
        {"wav_ima_adpcm", fixture("tone-ima-adpcm.wav"), 0.25, 0.05},
        {"wav_ms_adpcm", fixture("tone-ms-adpcm.wav"), 0.25, 0.05},
        {"aiff_22050_hz", fixture("tone-22050.aiff"), 0.25, 0.001},
        // Decoded with the lengths LAME's header gives: MPEG 2.5 at 8,000 and 11,025 Hz, 2 at
        // 22,050, 1 above.
        {"flac_8000_hz", fixture("tone-8000.flac"), 0.25, 0.001},
        // Once "loaded" as a sound of no length without a word.
        {"flac_8_bit", fixture("tone-8bit.flac"), 0.25, 0.001},
        {"flac_11025_hz", fixture("tone-11025.flac"), 0.25, 0.001},
        {"flac_22050_hz", fixture("tone-22050.flac"), 0.25, 0.001},
        {"flac_44100_hz", fixture("tone-44100.flac"), 0.25, 0.001},
        {"flac_48000_hz", fixture("tone-48000.flac"), 0.25, 0.001},
        {"flac_96000_hz", fixture("tone-96000.flac"), 0.25, 0.001},
        {"mp3_8000_hz", fixture("tone-8000.mp3"), 0.25, 0.001},
        {"mp3_11025_hz", fixture("tone-11025.mp3"), 0.25, 0.001},
        {"mp3_22050_hz", fixture("tone-22050.mp3"), 0.25, 0.001},
        {"mp3_44100_hz", fixture("tone-44100.mp3"), 0.25, 0.001},
        {"mp3_48000_hz", fixture("tone-48000.mp3"), 0.25, 0.001},
    };
}

class AudioFormats : public ::testing::TestWithParam<Playable> {};

TEST_P(AudioFormats, PlayWholeAsSoundAndAsMusic) {
    const Playable c = GetParam();
    DiskAudio audio;
    const std::string path = c.make(audio);
    LogCapture log;
    const auto sound = Sound::load(path);
    const auto music = Music::open(path);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(music);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_NEAR(sound->getDuration(), c.seconds, c.tolerance);

    // The resamplers ring a few frames either way.
    const double frames = c.seconds * 48000.0;
    const double within = c.tolerance * 48000.0 + 40.0;
    std::uint64_t from = audio.framesWritten();
    Voice voice = Audio::play(sound);
    EXPECT_NEAR(static_cast<double>(audio.soundingFrames(from, settle, 48000)), frames, within)
        << "as a sound";
    from = audio.framesWritten();
    Audio::playMusic(music);
    EXPECT_NEAR(static_cast<double>(audio.soundingFrames(from, settle, 48000)), frames, within)
        << "as music";
}

INSTANTIATE_TEST_SUITE_P(Files, AudioFormats, ::testing::ValuesIn(playables()),
                         [](const ::testing::TestParamInfo<Playable>& info) {
                             return std::string(info.param.name);
                         });

// A Protracker module of one 64-byte square wave and one pattern, whose first row plays it and
// whose last row jumps back to the start, so that it never ends.
Bytes loopingModule() {
    constexpr std::size_t pattern = 1084;
    constexpr std::size_t sample = pattern + 64 * 4 * 4;
    Bytes bytes(sample + 64, 0);
    bytes[20 + 23] = 32; // sample 1: 32 words long,
    bytes[20 + 25] = 64; // at full volume,
    bytes[20 + 29] = 1;  // not looping
    bytes[950] = 1;      // one position
    bytes[951] = 127;    // no restart position
    const std::string signature = "M.K.";
    std::copy(signature.begin(), signature.end(), bytes.begin() + 1080);
    // Row 0, channel 0: sample 1 at period 428; row 63: effect B00, to position 0.
    bytes[pattern] = 0x01;
    bytes[pattern + 1] = 0xAC;
    bytes[pattern + 2] = 0x10;
    bytes[pattern + 63 * 16 + 2] = 0x0B;
    for (std::size_t i = 0; i < 64; ++i) {
        bytes[sample + i] = i < 32 ? 0x40 : 0xC0;
    }
    return bytes;
}

// Format 0, one track: a quarter-second note.
Bytes midiFile() {
    Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    const Bytes track = {0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes header = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

struct Refused {
    const char* name;
    std::function<std::string(const DiskAudio&)> make;
    const char* soundReason; // the whole reason Sound::load gives
    // Music::open's; null when it plays the file; "optional" when it plays it where SDL_mixer
    // has a decoder for it (the Windows build has none for modules and MIDI, and MIDI needs an
    // installed soundfont), else is one line.
    const char* musicReason;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Refused> refusals() {
    const auto fixture = [](const char* name) {
        return [=](const DiskAudio&) { return fixtures + "/" + name; };
    };
    const char* voc = "Creative Voice (VOC) files are not supported";
    return {
        {"voc_8_bit", fixture("tone-8bit.voc"), voc, voc},
        {"voc_16_bit", fixture("tone-16bit.voc"), voc, voc},
        {"looping_module",
         [](const DiskAudio& a) { return written(a, "loop.mod", loopingModule()); },
         "A tracker module plays as music (Music::open), not as a sound", "optional"},
        {"midi", [](const DiskAudio& a) { return written(a, "note.mid", midiFile()); },
         "A MIDI file plays as music (Music::open), not as a sound", "optional"},
        // Ten minutes and a second at 1,000 Hz: longer than a sound may be.
        {"wav_of_ten_minutes",
         [](const DiskAudio& a) {
             Pcm pcm = OmbrixTest::Signals::constant(601 * 1000, 100);
             pcm.rate = 1000;
             return written(a, "long.wav", OmbrixTest::wavFile(pcm));
         },
         "It lasts 601 s, longer than the 600 s a sound may last (play it as music)", nullptr},
    };
}

class AudioRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(AudioRefusals, AreOneErrorLineThatSaysWhy) {
    const Refused c = GetParam();
    DiskAudio audio;
    const std::string path = c.make(audio);
    LogCapture log;
    EXPECT_FALSE(Sound::load(path));
    const auto music = Music::open(path);
    std::vector<std::string> expected = {"[ERROR] Failed to load sound \"" + path +
                                         "\". Reason: " + c.soundReason};
    if (c.musicReason == nullptr) {
        EXPECT_TRUE(music);
    } else if (std::string(c.musicReason) == "optional") {
        if (!music) {
            EXPECT_EQ(log.lines().size(), 2U);
            return;
        }
    } else {
        EXPECT_FALSE(music);
        expected.push_back("[ERROR] Failed to load music \"" + path +
                           "\". Reason: " + c.musicReason);
    }
    EXPECT_EQ(log.lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioRefusals, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
