/*
 * Points SDL's audio at its disk driver, writing into a temporary file, opens the engine's mixer
 * on it and counts mixed frames in a post-mix callback. A frame is 4 bytes, two 16-bit samples.
 * Readers wait until enough frames exist, then take them from the file, or on Windows from the
 * copy the callback keeps under a lock. firstSound and soundingFrames search those samples for
 * non-zero frames.
 */
#include "support/audio/DiskAudio.hpp"

#include "support/files/FileContents.hpp"

#include "engine/audio/Mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace OmbrixTest {
namespace {

constexpr std::uint64_t frameBytes = 4;

// Written from the audio callback and read from the test thread, hence atomic.
std::atomic<std::uint64_t> mixedFrames{0};

#ifdef _WIN32
// Windows lets nobody read a file that SDL holds open for writing: there the mix itself is kept,
// as the driver is handed it.
std::mutex recordedLock;
std::vector<std::int16_t> recorded;
#endif

void SDLCALL countMixed(void*, Uint8* stream, int len) {
    // len is in bytes, so 2048 bytes count as 512 frames.
    mixedFrames += static_cast<std::uint64_t>(len) / frameBytes;
#ifdef _WIN32
    const std::lock_guard<std::mutex> hold(recordedLock);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    recorded.insert(recorded.end(), samples, samples + len / 2);
#else
    static_cast<void>(stream);
#endif
}

} // namespace

DiskAudio::DiskAudio() : output(dir.file("output.raw")) {
    // Both variables are set before the audio subsystem starts, because SDL picks its driver at
    // that point.
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(std::string("no disk audio: ") + SDL_GetError());
    }
    Ombrix::detail::Mixer::instance().open();
    if (!Ombrix::detail::Mixer::instance().isAvailable()) {
        throw std::runtime_error("the disk audio output did not open");
    }
    // Counters are reset before the callback is installed, so the counts start with this instance.
    mixedFrames = 0;
#ifdef _WIN32
    recorded.clear();
#endif
    Mix_SetPostMix(countMixed, nullptr);
}

DiskAudio::~DiskAudio() {
    // The callback is removed first, so it does not run while the mixer closes.
    Mix_SetPostMix(nullptr, nullptr);
    Ombrix::detail::Mixer::instance().close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t DiskAudio::framesWritten() const {
#ifdef _WIN32
    return mixedFrames;
#endif
    std::error_code error;
    const auto size = std::filesystem::file_size(output, error);
    // Until the driver creates the file the size lookup fails, which counts as 0 frames.
    return error ? 0 : size / frameBytes;
}

std::uint64_t DiskAudio::framesMixed() const {
    return mixedFrames;
}

// The limit is 30 seconds plus one millisecond per 12 frames, so 48000 frames add 4000 ms; the
// count is polled every 5 ms.
bool DiskAudio::waitForFrames(std::uint64_t frames) const {
    // The driver writes a 512-frame buffer every 10.7 ms: a second of sound takes a second.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30) +
                       std::chrono::milliseconds(frames / 12);
    while (framesWritten() < frames) {
        if (std::chrono::steady_clock::now() > bound) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::int16_t> DiskAudio::read(std::uint64_t first, std::uint64_t count) const {
    // A timeout is not reported; the read simply returns whatever exists by then.
    static_cast<void>(waitForFrames(first + count));
#ifdef _WIN32
    const std::lock_guard<std::mutex> hold(recordedLock);
    const std::size_t from = std::min<std::size_t>(first * 2, recorded.size());
    const std::size_t to = std::min<std::size_t>((first + count) * 2, recorded.size());
    return {recorded.begin() + static_cast<std::ptrdiff_t>(from),
            recorded.begin() + static_cast<std::ptrdiff_t>(to)};
#endif
    std::ifstream in(output, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(first * frameBytes));
    std::vector<std::int16_t> samples(count * 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    // A short file gives fewer samples, trimmed to the whole samples actually read.
    samples.resize(static_cast<std::size_t>(in.gcount()) / sizeof(std::int16_t));
    return samples;
}

std::int64_t DiskAudio::firstSound(std::uint64_t from, std::uint64_t within) const {
    const std::vector<std::int16_t> samples = read(from, within);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            // There are two samples per frame, so sample 5 lies in frame 2 after from.
            return static_cast<std::int64_t>(from + i / 2);
        }
    }
    return -1;
}

std::uint64_t DiskAudio::soundingFrames(std::uint64_t from, std::uint64_t settle,
                                        std::uint64_t within) const {
    // Sound must begin within settle frames of from. After that, only up to within frames from
    // that start are examined.
    const std::int64_t start = firstSound(from, settle);
    if (start < 0) {
        return 0;
    }
    const std::vector<std::int16_t> out = read(static_cast<std::uint64_t>(start), within);
    std::uint64_t last = 0;
    for (std::size_t frame = 0; frame * 2 + 1 < out.size(); ++frame) {
        if (out[frame * 2] != 0 || out[frame * 2 + 1] != 0) {
            // Counts through the last non-silent frame, so gaps are included but trailing silence
            // is not: non-zero frames 0 and 9 give 10.
            last = frame + 1;
        }
    }
    return last;
}

std::string DiskAudio::writeWav(const std::string& name, const Pcm& pcm) const {
    // The WAV is written inside dir, so it is removed along with the directory.
    const std::string path = dir.file(name);
    writeFile(path, wavFile(pcm));
    return path;
}

} // namespace OmbrixTest
