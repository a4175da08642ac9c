#pragma once

#include "engine/audio/PcmDecoder.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ombrix::detail {

/// Frames of silence that bring out what SDL's resampler keeps back at the end of a stream at
/// `rate` on its way to the output's: its last 512 input frames, more above 48,000 Hz.
[[nodiscard]] std::uint32_t resamplerHoldback(int rate);

/// The 44 bytes of a plain PCM WAV file of 16-bit samples, before `dataBytes` of them.
[[nodiscard]] std::vector<std::uint8_t> wavHeader(int channels, int rate, std::uint32_t dataBytes);

/// A plain PCM WAV file of 16-bit native-order samples, `frames` frames of `channels`. Empty
/// when it would be too large for SDL to read from memory.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
pcmWavFile(const std::uint8_t* samples, std::uint32_t frames, int channels, int rate);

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
    /// Decoded whole to 16-bit samples at its own rate and channels. Null, with `failure` set
    /// to the reason, when SDL cannot decode it.
    [[nodiscard]] std::unique_ptr<PcmDecoder> toPcm(std::string& failure) const;

private:
    void repairPcmFormat();

    std::vector<std::uint8_t> bytes;
    std::size_t formatAt = 0; // 0: no format chunk
    std::size_t dataAt = 0;   // 0: no data chunk
    std::uint32_t dataSize = 0;
};

} // namespace Ombrix::detail
