/*
 * Writes and reads 16-bit PCM WAV data as little-endian RIFF. wavFile emits the 44-byte header of
 * one fmt chunk and one data chunk, followed by the samples. readWav walks the chunks in order,
 * takes channels, rate and depth from fmt, and returns the samples of the first data chunk after a
 * 16-bit fmt.
 */
#include "support/files/WavFile.hpp"

#include "support/files/FileContents.hpp"

#include <cstring>
#include <string_view>

namespace OmbrixTest {
namespace {

// Low byte first: put(out, 0x1234, 2) appends 34 12.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Builds the value from its highest byte down, so bytes 34 12 give 0x1234; the caller keeps at +
// bytes within in.
std::uint32_t get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | in[at + static_cast<std::size_t>(i)];
    }
    return value;
}

} // namespace

std::vector<std::uint8_t> wavFile(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto frameBytes = static_cast<std::uint32_t>(pcm.channels * 2);
    std::vector<std::uint8_t> out;
    put(out, "RIFF");
    // The RIFF size counts what follows the field: "WAVE" (4), the fmt chunk (8 + 16) and the data
    // header (8), 36 in all, plus the samples.
    put(out, 36 + dataBytes, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, static_cast<std::uint32_t>(pcm.channels), 2);
    put(out, static_cast<std::uint32_t>(pcm.rate), 4);
    // Byte rate is rate times bytes per frame: 48000 Hz stereo gives 48000 * 4 = 192000.
    put(out, static_cast<std::uint32_t>(pcm.rate) * frameBytes, 4);
    put(out, frameBytes, 2);
    put(out, 16, 2);
    put(out, "data");
    put(out, dataBytes, 4);
    for (const std::int16_t sample : pcm.samples) {
        put(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

std::optional<Pcm> readWav(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> in = readBytes(path);
    if (in.size() < 12 || std::memcmp(in.data(), "RIFF", 4) != 0 ||
        std::memcmp(in.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    Pcm pcm;
    bool sixteenBit = false;
    // Every chunk needs an 8-byte header; when fewer bytes remain, the loop ends with no result.
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::uint32_t size = get(in, at + 4, 4);
        const std::size_t body = at + 8;
        // Compares against the bytes left instead of adding, so a huge size cannot overflow; a
        // chunk running past the file rejects the whole file.
        if (size > in.size() - body) {
            return std::nullopt;
        }
        if (std::memcmp(in.data() + at, "fmt ", 4) == 0 && size >= 16) {
            pcm.channels = static_cast<int>(get(in, body + 2, 2));
            pcm.rate = static_cast<int>(get(in, body + 4, 4));
            sixteenBit = get(in, body + 14, 2) == 16;
        } else if (std::memcmp(in.data() + at, "data", 4) == 0 && sixteenBit) {
            // An odd trailing byte in the data chunk is dropped.
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                pcm.samples.push_back(static_cast<std::int16_t>(get(in, body + i, 2)));
            }
            return pcm;
        }
        // Chunks are padded to even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace OmbrixTest
