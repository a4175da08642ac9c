#pragma once

#include "engine/audio/PcmDecoder.hpp"

#include <FLAC/stream_decoder.h>

#include <vector>

namespace Ombrix::detail {

/// FLAC through libFLAC, any bits per sample, brought to 16.
class FlacDecoder final : public PcmDecoder {
public:
    ~FlacDecoder() override;

    /// The decoder once the stream info is read, or null with `failure` set.
    [[nodiscard]] static std::unique_ptr<FlacDecoder> open(RwOpsPtr file, std::string& failure);

    [[nodiscard]] std::size_t read(std::int16_t* out, std::size_t count) override;
    [[nodiscard]] bool seek(std::uint64_t frame) override;

private:
    explicit FlacDecoder(RwOpsPtr file);

    static FLAC__StreamDecoderReadStatus onRead(const FLAC__StreamDecoder*, FLAC__byte* buffer,
                                                std::size_t* bytes, void* self);
    static FLAC__StreamDecoderSeekStatus onSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                void* self);
    static FLAC__StreamDecoderTellStatus onTell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                void* self);
    static FLAC__StreamDecoderLengthStatus onLength(const FLAC__StreamDecoder*,
                                                    FLAC__uint64* length, void* self);
    static FLAC__bool onEof(const FLAC__StreamDecoder*, void* self);
    static FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*,
                                                  const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* self);
    static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                           void* self);
    static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status,
                        void* self);

    // Decodes the next FLAC frame into `pending`; false at the end or on damage.
    bool decodeMore();
    // Frames in the stream, counted by decoding it, for a stream info that leaves them out.
    std::uint64_t countFrames();

    RwOpsPtr file;
    FLAC__StreamDecoder* decoder = nullptr;
    int bits = 0;
    bool atEnd = false;
    // Decoded samples not yet read, from `pendingAt` on.
    std::vector<std::int16_t> pending;
    std::size_t pendingAt = 0;
};

} // namespace Ombrix::detail
