// The audio thread's CPU while the engine mixes, and the latency from Audio::play to the output,
// on SDL's disk driver, which takes the output at a real device's pace and keeps it in a file.
// Prints one JSON object.
//
//   ombrix-audio-harness [--seconds N]   N seconds for each measured phase (default 10)
//
// CPU: the time the kernel counts for SDL's audio thread (its schedstat, in nanoseconds) over a
// phase, as a share of the phase's wall time, with nothing playing, with 32 looping voices each
// at its own volume and pan, and with those and an Ogg Vorbis music streamed besides. Latency:
// frames in the file when play() is called against the frame where the sound starts, over trials
// in which the audio thread did nothing during the call.

#include "engine/audio/Mixer.hpp"
#include <Ombrix/audio/Audio.hpp>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ombrix;
namespace fs = std::filesystem;

constexpr int voices = 32;
constexpr std::uint64_t frameBytes = 4;

std::atomic<std::uint64_t> mixedFrames{0};

void SDLCALL countMixed(void*, Uint8*, int len) {
    mixedFrames += static_cast<std::uint64_t>(len) / frameBytes;
}

// The CPU nanoseconds of the thread SDL named for audio playback.
std::uint64_t audioThreadNanoseconds() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudioP", 0) == 0) {
            std::ifstream schedstat(task.path() / "schedstat");
            std::uint64_t nanoseconds = 0;
            schedstat >> nanoseconds;
            return nanoseconds;
        }
    }
    std::cerr << "no SDL audio thread\n";
    std::exit(1);
}

double cpuPercent(double seconds) {
    const std::uint64_t before = audioThreadNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::uint64_t after = audioThreadNanoseconds();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return static_cast<double>(after - before) * 1e-9 / wall.count() * 100.0;
}

void writeWav(const std::string& path, std::uint32_t seed, std::size_t frames) {
    std::vector<std::int16_t> samples(frames * 2);
    for (std::int16_t& sample : samples) {
        seed = seed * 1664525U + 1013904223U;
        sample = static_cast<std::int16_t>(static_cast<std::int32_t>(seed >> 16) / 16);
    }
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>(value >> (8 * i)));
        }
    };
    out.write("RIFF", 4);
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(48000, 4);
    put(48000 * 4, 4);
    put(4, 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
}

std::uint64_t framesIn(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size / frameBytes;
}

void waitForFrames(const std::string& path, std::uint64_t frames) {
    while (framesIn(path) < frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The first frame at or after `from` that is not silent.
std::int64_t firstSound(const std::string& path, std::uint64_t from) {
    waitForFrames(path, from + 16 * 512);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * frameBytes));
    std::vector<std::int16_t> samples(16 * 512 * 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    const auto found =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    return found == samples.end() ? -1
                                  : static_cast<std::int64_t>(from) + (found - samples.begin()) / 2;
}

std::vector<std::int64_t> latencies(const std::string& output, const std::shared_ptr<Sound>& click,
                                    int wanted) {
    std::vector<std::int64_t> found;
    for (int attempt = 0; attempt < 10 * wanted && static_cast<int>(found.size()) < wanted;
         ++attempt) {
        waitForFrames(output, framesIn(output) + 1);
        const std::uint64_t mixedBefore = mixedFrames;
        const std::uint64_t at = framesIn(output);
        Voice voice = Audio::play(click);
        const bool quiet = mixedFrames == mixedBefore && framesIn(output) == at;
        const std::int64_t start = firstSound(output, at);
        waitForFrames(output, static_cast<std::uint64_t>(std::max<std::int64_t>(start, 0)) + 2048);
        if (quiet && start >= 0) {
            found.push_back(start - static_cast<std::int64_t>(at));
        }
        // Every phase of the driver's cycle, not only the one just after a write.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 * (attempt % 11)));
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    if (argc == 3 && std::string(argv[1]) == "--seconds") {
        seconds = std::strtod(argv[2], nullptr);
    }
    const fs::path dir =
        fs::temp_directory_path() / ("ombrix-audio-harness-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string output = (dir / "output.raw").string();
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << SDL_GetError() << '\n';
        return 1;
    }
    detail::Mixer::instance().open();
    Mix_SetPostMix(countMixed, nullptr);

    std::vector<std::shared_ptr<Sound>> sounds;
    for (int i = 0; i < voices; ++i) {
        const std::string path = (dir / ("voice" + std::to_string(i) + ".wav")).string();
        writeWav(path, static_cast<std::uint32_t>(i + 1), 48000);
        sounds.push_back(Sound::load(path));
    }
    const std::string clickPath = (dir / "click.wav").string();
    writeWav(clickPath, 99, 480);
    const auto click = Sound::load(clickPath);
    const auto music = Music::open(OMBRIX_AUDIO_FIXTURES "/sweep.ogg");

    // Let the thread settle.
    waitForFrames(output, 48000 / 4);
    const double idle = cpuPercent(seconds);

    std::vector<Voice> playing;
    for (int i = 0; i < voices; ++i) {
        PlayOptions options;
        options.loop = true;
        options.volume = 0.5f + 0.015f * static_cast<float>(i);
        options.pan = -0.9f + 1.8f * static_cast<float>(i) / (voices - 1);
        playing.push_back(Audio::play(sounds[static_cast<std::size_t>(i)], options));
    }
    const double mixing = cpuPercent(seconds);
    PlayOptions loop;
    loop.loop = true;
    Audio::playMusic(music, loop);
    const double withMusic = cpuPercent(seconds);
    Audio::stopMusic();
    playing.clear();

    const std::vector<std::int64_t> measured = latencies(output, click, seconds >= 5 ? 50 : 5);

    std::ostringstream list;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        list << (i > 0 ? ", " : "") << measured[i];
    }
    std::cout << "{\"seconds\": " << seconds << ", \"voices\": " << voices
              << ", \"buffer_frames\": " << detail::Mixer::bufferFrames
              << ", \"rate\": " << detail::Mixer::frequency << ", \"idle_cpu_percent\": " << idle
              << ", \"voices_cpu_percent\": " << mixing
              << ", \"voices_and_music_cpu_percent\": " << withMusic << ", \"latency_frames\": ["
              << list.str() << "]}\n";

    Mix_SetPostMix(nullptr, nullptr);
    sounds.clear();
    detail::Mixer::instance().close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    fs::remove_all(dir);
    return 0;
}
