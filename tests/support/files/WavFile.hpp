#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace OmbrixTest {

/// 16-bit PCM samples, interleaved by channel.
struct Pcm {
    int rate = 48000;
    int channels = 2;
    std::vector<std::int16_t> samples;

    [[nodiscard]] std::size_t frames() const { return samples.size() / channels; }
};

/// A canonical WAV file of `pcm` (RIFF, a "fmt " chunk, a "data" chunk), byte for byte.
[[nodiscard]] std::vector<std::uint8_t> wavFile(const Pcm& pcm);

/// The samples of a 16-bit PCM WAV file, skipping chunks it does not know; nothing when the
/// file is not one.
[[nodiscard]] std::optional<Pcm> readWav(const std::filesystem::path& path);

} // namespace OmbrixTest
