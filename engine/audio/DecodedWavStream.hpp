#pragma once

#include "engine/audio/AudioFile.hpp"
#include "engine/audio/PcmDecoder.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ombrix::detail {

/// A WAV file that is held nowhere, for SDL_mixer's music stream: its header made up front, its
/// samples decoded as the stream reads them on the audio thread, then, unless the music loops,
/// the silence that brings out what SDL's resampler keeps back (resamplerHoldback). A loop
/// seeks back to the samples, which moves the decoder.
class DecodedWavStream {
public:
    DecodedWavStream(const DecodedWavStream&) = delete;
    DecodedWavStream& operator=(const DecodedWavStream&) = delete;
    ~DecodedWavStream();

    /// Null, with `failure` set, when the decoded length does not fit a WAV file.
    [[nodiscard]] static std::unique_ptr<DecodedWavStream> make(std::unique_ptr<PcmDecoder> decoder,
                                                                std::string& failure);

    /// The file, to be read from the start; it must be closed before this goes.
    [[nodiscard]] RwOpsPtr open();
    /// Whether the music plays again from its start at its end, set before it plays: a loop
    /// goes on in the resampler, with no silence between the passes.
    void setLooping(bool looping) { loops = looping; }

private:
    explicit DecodedWavStream(std::unique_ptr<PcmDecoder> decoder);

    static Sint64 sizeOf(SDL_RWops* ops);
    static Sint64 seekIn(SDL_RWops* ops, Sint64 offset, int whence);
    static size_t readFrom(SDL_RWops* ops, void* buffer, size_t size, size_t count);
    static size_t writeTo(SDL_RWops* ops, const void* buffer, size_t size, size_t count);
    static int close(SDL_RWops* ops);

    // Where the file ends for its reader.
    [[nodiscard]] std::uint64_t end() const;
    // Samples of frames [first, first + count) as little-endian bytes into `out`: decoded where
    // the decoder has them, silence past them.
    void decodeFrames(std::uint64_t first, std::size_t count, std::uint8_t* out);
    std::size_t read(std::uint8_t* out, std::uint64_t wanted);

    std::unique_ptr<PcmDecoder> decoder;
    std::vector<std::uint8_t> header;
    std::uint64_t frameBytes = 0;
    std::uint64_t at = 0;
    // The frame the decoder gives next, and where it stopped giving any (its frames() when it
    // has not stopped short).
    std::uint64_t decoderAt = 0;
    std::uint64_t decoderEnd = 0;
    std::vector<std::int16_t> frames;
    std::atomic<bool> loops{false};
};

} // namespace Ombrix::detail
