/*
 * Keeps a WAV file's bytes in memory, finds its first format and data chunks, and fixes the PCM
 * frame and byte-rate fields in those bytes, so seconds(), open() and toPcm() all see the fixed
 * header. toPcm() decodes through SDL to signed 16-bit native samples. The free functions write
 * plain 16-bit PCM WAV files.
 */
#include "engine/audio/WavData.hpp"

#include "engine/audio/PcmBuffer.hpp"

#include <algorithm>

namespace Ombrix::detail {
namespace {

// Tags whose frame size follows from channels and bits; repairPcmFormat() leaves any other tag as
// written.
constexpr std::uint16_t pcmTag = 1;
constexpr std::uint16_t floatTag = 3;
constexpr std::uint16_t aLawTag = 6;
constexpr std::uint16_t muLawTag = 7;

// Little-endian read: bytes 34 12 with count 2 give 0x1234. The caller keeps at + count within
// bytes.
std::uint32_t readLe(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

void writeLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void appendLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
    bytes.resize(bytes.size() + static_cast<std::size_t>(count));
    writeLe(bytes, bytes.size() - static_cast<std::size_t>(count), value, count);
}

void appendText(std::vector<std::uint8_t>& bytes, const char* text) {
    bytes.insert(bytes.end(), text, text + 4);
}

} // namespace

WavData WavData::read(SDL_RWops* file) {
    WavData wav;
    const Sint64 size = SDL_RWsize(file);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    // SDL reads memory of an int's size at most.
    if (size > 0 && size <= SDL_MAX_SINT32 / 2) {
        wav.bytes.resize(static_cast<std::size_t>(size));
        // Shrinks to what was actually read, so a short read leaves no zero bytes to parse.
        wav.bytes.resize(SDL_RWread(file, wav.bytes.data(), 1, wav.bytes.size()));
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    // The chunks after "RIFF", size, "WAVE".
    for (std::size_t at = 12; at + 8 <= wav.bytes.size();) {
        const std::uint32_t size32 = readLe(wav.bytes, at + 4, 4);
        // Only the first fmt chunk with its 16 PCM bytes all present is taken. Offsets are 20 or
        // more, so 0 stays free to mean none.
        if (SDL_memcmp(wav.bytes.data() + at, "fmt ", 4) == 0 && wav.formatAt == 0 &&
            size32 >= 16 && at + 8 + 16 <= wav.bytes.size()) {
            wav.formatAt = at + 8;
        } else if (SDL_memcmp(wav.bytes.data() + at, "data", 4) == 0 && wav.dataAt == 0) {
            wav.dataAt = at + 8;
            // A data chunk that declares more than the file holds is cut to what follows it.
            wav.dataSize = static_cast<std::uint32_t>(
                std::min<std::size_t>(size32, wav.bytes.size() - wav.dataAt));
        }
        // An odd-sized body is followed by one pad byte: a 5-byte chunk at 12 puts the next at 12
        // + 8 + 5 + 1 = 26.
        at += 8 + static_cast<std::size_t>(size32) + (size32 & 1);
    }
    wav.repairPcmFormat();
    return wav;
}

void WavData::repairPcmFormat() {
    if (formatAt == 0) {
        return;
    }
    const std::uint32_t tag = readLe(bytes, formatAt, 2);
    const std::uint32_t channels = readLe(bytes, formatAt + 2, 2);
    const std::uint32_t rate = readLe(bytes, formatAt + 4, 4);
    const std::uint32_t bits = readLe(bytes, formatAt + 14, 2);
    if ((tag != pcmTag && tag != floatTag && tag != aLawTag && tag != muLawTag) || channels == 0 ||
        bits == 0 || bits > 64) {
        return;
    }
    // For example, 2 channels of 24 bits give 6 bytes per frame and, at 44100 Hz, 264600 bytes per
    // second.
    const std::uint32_t frameBytes = channels * ((bits + 7) / 8);
    writeLe(bytes, formatAt + 12, frameBytes, 2);
    writeLe(bytes, formatAt + 8, rate * frameBytes, 4);
}

// 176400 data bytes at 176400 bytes per second give 1.0.
double WavData::seconds() const {
    if (formatAt == 0 || dataAt == 0) {
        return 0.0;
    }
    const std::uint32_t bytesPerSecond = readLe(bytes, formatAt + 8, 4);
    return bytesPerSecond == 0 ? 0.0 : static_cast<double>(dataSize) / bytesPerSecond;
}

// The view reads the vector in place, so it must be closed before this WavData is destroyed.
SDL_RWops* WavData::open() const {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

std::unique_ptr<PcmDecoder> WavData::toPcm(std::string& failure) const {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (bytes.empty()) {
        failure = "The file is empty or too large to read";
        return nullptr;
    }
    SDL_ClearError();
    // With freesrc 1, SDL closes the view it is given.
    if (SDL_LoadWAV_RW(open(), 1, &spec, &samples, &length) == nullptr) {
        failure = SDL_GetError();
        return nullptr;
    }
    // To 16-bit in place, in a buffer of len * len_mult bytes.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                          spec.freq) < 0) {
        failure = SDL_GetError();
        SDL_FreeWAV(samples);
        return nullptr;
    }
    // A trailing partial frame is dropped: 802 bytes of 16-bit stereo, at 4 bytes per frame, give
    // 200 frames.
    const std::uint32_t frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8U * spec.channels;
    const std::uint32_t frames = length / frameBytes;
    // The buffer is sized for the conversion's growth, len_mult times the input.
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(frames) * frameBytes *
                                        static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    SDL_memcpy(converted.data(), samples, static_cast<std::size_t>(frames) * frameBytes);
    SDL_FreeWAV(samples);
    if (cvt.needed != 0) {
        cvt.buf = converted.data();
        cvt.len = static_cast<int>(frames * frameBytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            failure = SDL_GetError();
            return nullptr;
        }
    }
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * spec.channels);
    SDL_memcpy(pcm.data(), converted.data(), pcm.size() * sizeof(std::int16_t));
    return std::make_unique<PcmBuffer>(std::move(pcm), spec.channels, spec.freq);
}

// 512 frames for each started 48000 Hz: 44100 gives 512, 96000 gives 1024 and 96001 gives 1536.
std::uint32_t resamplerHoldback(int rate) {
    const auto hertz = static_cast<std::uint32_t>(rate);
    return hertz == 48000 ? 0 : 512 * ((hertz + 47999) / 48000);
}

std::vector<std::uint8_t> wavHeader(int channels, int rate, std::uint32_t dataBytes) {
    const auto frameBytes = static_cast<std::uint32_t>(2 * channels);
    const auto hertz = static_cast<std::uint32_t>(rate);
    std::vector<std::uint8_t> out;
    out.reserve(44);
    appendText(out, "RIFF");
    // The RIFF size counts everything after its own eight bytes: the remaining 36 header bytes
    // plus the data.
    appendLe(out, 36 + dataBytes, 4);
    appendText(out, "WAVE");
    appendText(out, "fmt ");
    appendLe(out, 16, 4);
    appendLe(out, pcmTag, 2);
    appendLe(out, static_cast<std::uint32_t>(channels), 2);
    appendLe(out, hertz, 4);
    appendLe(out, hertz * frameBytes, 4);
    appendLe(out, frameBytes, 2);
    appendLe(out, 16, 2);
    appendText(out, "data");
    appendLe(out, dataBytes, 4);
    return out;
}

std::optional<std::vector<std::uint8_t>> pcmWavFile(const std::uint8_t* samples,
                                                    std::uint32_t frames, int channels, int rate) {
    const auto frameBytes = static_cast<std::uint32_t>(2 * channels);
    // Same limit as read(), so the file made here can be read back.
    if (static_cast<std::uint64_t>(frames) * frameBytes > SDL_MAX_SINT32 / 2) {
        return std::nullopt;
    }
    const std::uint32_t dataBytes = frames * frameBytes;
    std::vector<std::uint8_t> out = wavHeader(channels, rate, dataBytes);
    out.resize(44 + dataBytes, 0);
    // WAV holds little-endian samples.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * frameBytes; i += 2) {
        std::uint16_t sample = 0;
        SDL_memcpy(&sample, samples + i, 2);
        // Each native-order sample is written low byte first, so 0x1234 becomes 34 12 on any host.
        writeLe(out, 44 + i, sample, 2);
    }
    return out;
}

} // namespace Ombrix::detail
