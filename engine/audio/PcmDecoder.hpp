#pragma once

#include "engine/audio/AudioFile.hpp"
#include "engine/audio/AudioFormat.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Ombrix::detail {

/// A compressed file decoded by the engine to 16-bit native-order samples at the file's own
/// rate and channels, bit by bit, its length known before decoding. The engine decodes FLAC and
/// MP3 itself rather than through SDL_mixer: SDL's resampler, which SDL_mixer's decoders feed,
/// keeps back the last frames of a stream, and only a stream the engine makes can end in the
/// silence that brings them out.
class PcmDecoder {
public:
    PcmDecoder(const PcmDecoder&) = delete;
    PcmDecoder& operator=(const PcmDecoder&) = delete;
    virtual ~PcmDecoder() = default;

    /// A decoder of `file`, which it keeps, for the formats it decodes (isDecodedHere), or null
    /// with `failure` set to why the file cannot be decoded.
    [[nodiscard]] static std::unique_ptr<PcmDecoder> open(AudioFormat format, RwOpsPtr file,
                                                          std::string& failure);
    [[nodiscard]] static bool isDecodedHere(AudioFormat format);

    [[nodiscard]] int channels() const { return channelCount; }
    [[nodiscard]] int rate() const { return sampleRate; }
    /// Frames the file holds, as its headers (or a first pass) tell.
    [[nodiscard]] std::uint64_t frames() const { return frameCount; }

    /// Up to `count` frames into `out`, from where the last read or seek left off; fewer at the
    /// end, or where the data is damaged (failure() then says so).
    [[nodiscard]] virtual std::size_t read(std::int16_t* out, std::size_t count) = 0;
    /// To frame `frame`, for the next read; false when the decoder cannot go there.
    [[nodiscard]] virtual bool seek(std::uint64_t frame) = 0;
    /// Why a read ended before frames(); empty when none did.
    [[nodiscard]] const std::string& failure() const { return damage; }

protected:
    PcmDecoder() = default;

    int channelCount = 0;
    int sampleRate = 0;
    std::uint64_t frameCount = 0;
    std::string damage;
};

} // namespace Ombrix::detail
