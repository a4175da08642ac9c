// What Sound::load and Music::open make of files a user may put in data/: every row is a small
// file written by the test, and the result must be an empty pointer and one Error line in the
// loaders' form, or, for a file cut short, the part that decodes; never a crash.

#include "support/LogCapture.hpp"
#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/audio/Audio.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;
using OmbrixTest::DiskAudio;
using OmbrixTest::LogCapture;
using OmbrixTest::readBytes;
using OmbrixTest::writeFile;
using Bytes = std::vector<std::uint8_t>;

const std::string fixtures = OMBRIX_AUDIO_FIXTURES;

enum class Outcome {
    Refused,      // empty, one Error line
    RefusedOrCut, // empty with one Error line, or the part that decodes, without a line
};

struct BadFile {
    const char* name;
    // Makes the file in `dir`; its path.
    std::function<std::string(const DiskAudio& audio)> make;
    Outcome outcome;
    const char* reason; // the exact reason, or null when the decoder's own text is fine
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

std::string written(const DiskAudio& audio, const std::string& name, const Bytes& bytes) {
    const std::string path = audio.folder().file(name);
    writeFile(path, bytes);
    return path;
}

Bytes cut(const std::string& fixture, double keep) {
    Bytes bytes = readBytes(fixtures + "/" + fixture);
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep));
    return bytes;
}

Bytes garbage(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : bytes) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// A WAV whose header declares far more data than follows.
Bytes wavDeclaringMore() {
    Bytes bytes = OmbrixTest::wavFile(OmbrixTest::Signals::noise(100));
    bytes[40] = 0xFF;
    bytes[41] = 0xFF;
    bytes[42] = 0xFF;
    bytes[43] = 0x7F;
    return bytes;
}

// A WAV whose format chunk has a 0 in one of its fields: channels (offset 22), frames per
// second (24) or bits per sample (34). Bytes per frame follow from channels and bits.
Bytes wavWithZeroAt(std::size_t offset, std::size_t width) {
    Bytes bytes = OmbrixTest::wavFile(OmbrixTest::Signals::noise(100));
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = 0;
    }
    return bytes;
}

std::vector<BadFile> badFiles() {
    std::vector<BadFile> files = {
        {"missing", [](const DiskAudio& a) { return a.folder().file("missing.wav"); },
         Outcome::Refused, "no such file"},
        {"directory", [](const DiskAudio& a) { return a.folder().get().string(); },
         Outcome::Refused, "not a regular file"},
        {"empty", [](const DiskAudio& a) { return written(a, "empty.wav", {}); }, Outcome::Refused,
         nullptr},
        {"three_bytes",
         [](const DiskAudio& a) {
             return written(a, "short.ogg", {'O', 'g', 'g'});
         },
         Outcome::Refused, nullptr},
        {"garbage", [](const DiskAudio& a) { return written(a, "noise.wav", garbage(4096)); },
         Outcome::Refused, nullptr},
        {"riff_header_only",
         [](const DiskAudio& a) {
             return written(a, "header.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
         },
         Outcome::Refused, nullptr},
        {"wav_header_cut",
         [](const DiskAudio& a) {
             Bytes bytes = OmbrixTest::wavFile(OmbrixTest::Signals::noise(100));
             bytes.resize(30);
             return written(a, "cut-header.wav", bytes);
         },
         Outcome::Refused, nullptr},
        {"wav_without_channels",
         [](const DiskAudio& a) { return written(a, "mute.wav", wavWithZeroAt(22, 2)); },
         Outcome::Refused, nullptr},
        {"wav_at_zero_hertz",
         [](const DiskAudio& a) { return written(a, "still.wav", wavWithZeroAt(24, 4)); },
         Outcome::Refused, nullptr},
        {"wav_with_empty_samples",
         [](const DiskAudio& a) { return written(a, "flat.wav", wavWithZeroAt(34, 2)); },
         Outcome::Refused, nullptr},
        {"wav_declaring_two_gigabytes",
         [](const DiskAudio& a) { return written(a, "big.wav", wavDeclaringMore()); },
         Outcome::RefusedOrCut, nullptr},
        {"ogg_cut_in_half",
         [](const DiskAudio& a) { return written(a, "half.ogg", cut("sweep.ogg", 0.5)); },
         Outcome::RefusedOrCut, nullptr},
        {"ogg_first_page_only",
         [](const DiskAudio& a) { return written(a, "page.ogg", cut("sweep.ogg", 0.02)); },
         Outcome::Refused, nullptr},
        {"flac_cut_in_half",
         [](const DiskAudio& a) { return written(a, "half.flac", cut("sweep.flac", 0.5)); },
         Outcome::RefusedOrCut, nullptr},
        {"flac_signature_only",
         [](const DiskAudio& a) {
             return written(a, "sig.flac", {'f', 'L', 'a', 'C'});
         },
         Outcome::Refused, nullptr},
        {"mp3_cut_in_half",
         [](const DiskAudio& a) { return written(a, "half.mp3", cut("sweep.mp3", 0.5)); },
         Outcome::RefusedOrCut, nullptr},
        // No decoder knows it: SDL_mixer once left the file open (the sound fuzzer's find).
        {"unknown_signature",
         [](const DiskAudio& a) {
             return written(a, "sniff.wav", {'R', 'S', 'N', 'I', 'F', 'F', 0xA4, 'C', 0, 0, 0});
         },
         Outcome::Refused, nullptr},
        {"ogg_signature_then_garbage",
         [](const DiskAudio& a) {
             Bytes bytes = {'O', 'g', 'g', 'S'};
             const Bytes rest = garbage(2000);
             bytes.insert(bytes.end(), rest.begin(), rest.end());
             return written(a, "bad.ogg", bytes);
         },
         Outcome::Refused, nullptr},
    };
#ifndef _WIN32
    // Opening a named pipe would wait for a writer for ever.
    files.push_back({"named_pipe",
                     [](const DiskAudio& a) {
                         const std::string path = a.folder().file("pipe.wav");
                         mkfifo(path.c_str(), 0600);
                         return path;
                     },
                     Outcome::Refused, "not a regular file"});
#endif
    return files;
}

class AudioBadInput : public ::testing::TestWithParam<BadFile> {};

void expectOutcome(const BadFile& c, const std::string& kind, const std::string& path, bool loaded,
                   const LogCapture& log) {
    const std::string prefix = "[ERROR] Failed to load " + kind + " \"" + path + "\". Reason: ";
    if (loaded) {
        EXPECT_EQ(c.outcome, Outcome::RefusedOrCut) << "loaded";
        EXPECT_TRUE(log.lines().empty());
        return;
    }
    ASSERT_EQ(log.lines().size(), 1U);
    const std::string line = log.lines()[0];
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    EXPECT_GT(line.size(), prefix.size()) << "no reason";
    if (c.reason != nullptr) {
        EXPECT_EQ(line, prefix + c.reason);
    }
}

TEST_P(AudioBadInput, SoundLoadRefusesItWithOneErrorLine) {
    const BadFile c = GetParam();
    DiskAudio audio;
    const std::string path = c.make(audio);
    LogCapture log;
    const auto sound = Sound::load(path);
    expectOutcome(c, "sound", path, sound != nullptr, log);
    if (sound) {
        EXPECT_GT(sound->getDuration(), 0.0);
        Audio::play(sound).detach();
    }
}

TEST_P(AudioBadInput, MusicOpenRefusesItWithOneErrorLine) {
    const BadFile c = GetParam();
    DiskAudio audio;
    const std::string path = c.make(audio);
    LogCapture log;
    const auto music = Music::open(path);
    // Music opens by the header and streams the rest: a cut file plays what it has.
    if (music) {
        EXPECT_TRUE(log.lines().empty());
        Audio::playMusic(music);
        ASSERT_TRUE(audio.waitForFrames(audio.framesWritten() + 4096));
        Audio::stopMusic();
        return;
    }
    expectOutcome(c, "music", path, false, log);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioBadInput, ::testing::ValuesIn(badFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.name);
                         });

TEST(AudioLoad, BeforeTheOutputOpensIsOneErrorLineNotACrash) {
    LogCapture log;
    EXPECT_FALSE(Sound::load(fixtures + "/sweep.ogg"));
    EXPECT_FALSE(Music::open(fixtures + "/sweep.ogg"));
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[0], "[ERROR] Failed to load sound \"" + fixtures +
                                  "/sweep.ogg\". Reason: The audio output is not open (load once "
                                  "the application runs)");
    // And the rest does nothing.
    Voice voice = Audio::play(nullptr);
    EXPECT_FALSE(voice.isPlaying());
    Audio::playMusic(nullptr);
    Audio::stopMusic(1.0);
    Audio::setMasterVolume(0.5f);
    Audio::setMasterVolume(1.0f);
    EXPECT_FALSE(Audio::isMusicPlaying());
    EXPECT_FALSE(Audio::isAvailable());
}

} // namespace
