#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ombrix::detail {

/// A plain PCM WAV file of 16-bit native-order samples, `frames` frames of `channels`, followed
/// by enough silence to cover what SDL's resampler keeps back at the end of a stream (its last
/// 512 input frames, more above 48,000 Hz): played, every sample given is heard. Empty when it
/// would be too large for SDL to read from memory.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
paddedWavFile(const std::uint8_t* samples, std::uint32_t frames, int channels, int rate);

/// A WAV file read whole, for SDL's WAV reader, which both loaders decode it with: it knows
/// ADPCM, which SDL_mixer's streaming reader does not. Its PCM format's bytes per frame and
/// per second are set from its channels and sample size where they are missing or wrong, as
/// some tools write them: SDL's reader refuses such a file that other players take.
class WavData {
public:
    /// The file from its start.
    [[nodiscard]] static WavData read(SDL_RWops* file);

    /// Seconds of sound its header declares, within what the file holds; 0 when it declares
    /// none it can tell.
    [[nodiscard]] double seconds() const;
    /// A read-only view on the bytes, to close after use.
    [[nodiscard]] SDL_RWops* open() const;
    /// Decoded to 16-bit samples at its own rate and channels, as paddedWavFile. Empty, with
    /// `failure` set to the reason, when SDL cannot decode it.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> toPaddedPcm(std::string& failure) const;

private:
    void repairPcmFormat();

    std::vector<std::uint8_t> bytes;
    std::size_t formatAt = 0; // 0: no format chunk
    std::size_t dataAt = 0;   // 0: no data chunk
    std::uint32_t dataSize = 0;
};

} // namespace Ombrix::detail
