/*
 * Decodes a FLAC stream read from an SDL file into interleaved 16-bit samples through libFLAC's
 * callback interface. open drives the decoder through the metadata, where onMetadata takes the
 * rate, channels, bit depth and total length. Afterwards each decodeMore step processes one FLAC
 * frame, whose samples onWrite appends to pending, and read drains pending a whole sample frame at
 * a time. seek empties pending and repositions libFLAC, and damage keeps the first error text that
 * onError, onWrite or decodeMore found.
 */
#include "engine/audio/FlacDecoder.hpp"

#include <algorithm>

namespace Ombrix::detail {
namespace {

FlacDecoder* of(void* self) {
    return static_cast<FlacDecoder*>(self);
}

} // namespace

FlacDecoder::FlacDecoder(RwOpsPtr file) : file(std::move(file)) {}

FlacDecoder::~FlacDecoder() {
    if (decoder != nullptr) {
        FLAC__stream_decoder_delete(decoder);
    }
}

std::unique_ptr<FlacDecoder> FlacDecoder::open(RwOpsPtr file, std::string& failure) {
    std::unique_ptr<FlacDecoder> flac(new FlacDecoder(std::move(file)));
    flac->decoder = FLAC__stream_decoder_new();
    if (flac->decoder == nullptr ||
        FLAC__stream_decoder_init_stream(flac->decoder, onRead, onSeek, onTell, onLength, onEof,
                                         onWrite, onMetadata, onError,
                                         flac.get()) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        failure = "Out of memory for the FLAC decoder";
        return nullptr;
    }
    // Without a stream info giving a positive rate and channel count the file is refused, with the
    // damage text when there is one.
    if (!FLAC__stream_decoder_process_until_end_of_metadata(flac->decoder) ||
        flac->sampleRate <= 0 || flac->channelCount <= 0) {
        failure =
            flac->damage.empty() ? "The FLAC stream info is missing or damaged" : flac->damage;
        return nullptr;
    }
    if (flac->frameCount == 0) {
        // A stream info that leaves the length at 0 makes open decode the whole stream once to
        // count it.
        flac->frameCount = flac->countFrames();
    }
    if (flac->frameCount == 0) {
        failure = flac->damage.empty() ? "It decodes to no sound at all" : flac->damage;
        return nullptr;
    }
    // Damage met while counting no longer matters once some frames decoded; reads start over from
    // frame 0.
    flac->damage.clear();
    return flac;
}

std::uint64_t FlacDecoder::countFrames() {
    std::uint64_t counted = 0;
    while (decodeMore()) {
        // Each frame of samples holds one value per channel, so 4608 values in stereo count 2304
        // frames.
        counted += pending.size() / static_cast<std::size_t>(channelCount);
        pending.clear();
    }
    // The count is kept only if the decoder can go back to the start for playback; otherwise open
    // sees 0 and refuses.
    return seek(0) ? counted : 0;
}

std::size_t FlacDecoder::read(std::int16_t* out, std::size_t count) {
    const auto channels = static_cast<std::size_t>(channelCount);
    std::size_t done = 0;
    while (done < count) {
        if (pendingAt == pending.size()) {
            pending.clear();
            pendingAt = 0;
            if (!decodeMore()) {
                break;
            }
        }
        // Takes whole frames only, bounded by what is wanted and what is pending.
        const std::size_t take = std::min(count - done, (pending.size() - pendingAt) / channels);
        std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(pendingAt), take * channels,
                    out + done * channels);
        pendingAt += take * channels;
        done += take;
    }
    return done;
}

bool FlacDecoder::decodeMore() {
    // One process_single call may yield metadata, or nothing, and no samples, so it repeats until
    // samples arrive or the stream ends.
    while (!atEnd && pending.empty()) {
        const bool decoded = FLAC__stream_decoder_process_single(decoder) != 0;
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM) {
            atEnd = true;
        } else if (!decoded || state >= FLAC__STREAM_DECODER_OGG_ERROR) {
            atEnd = true;
            if (damage.empty()) {
                damage = std::string("The FLAC data is damaged (") +
                         FLAC__StreamDecoderStateString[state] + ")";
            }
        }
    }
    return !pending.empty();
}

bool FlacDecoder::seek(std::uint64_t frame) {
    pending.clear();
    pendingAt = 0;
    atEnd = false;
    // A decoder left in its seek-error state takes no further work until flushed.
    if (FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_SEEK_ERROR) {
        FLAC__stream_decoder_flush(decoder);
    }
    // libFLAC lands on the very sample, handing the rest of its frame to onWrite.
    if (frame >= frameCount && frameCount != 0) {
        atEnd = true;
        return frame == frameCount;
    }
    if (!FLAC__stream_decoder_seek_absolute(decoder, frame)) {
        // A failed seek leaves no readable position, so reading stops until the next seek.
        FLAC__stream_decoder_flush(decoder);
        atEnd = true;
        return false;
    }
    return true;
}

FLAC__StreamDecoderReadStatus FlacDecoder::onRead(const FLAC__StreamDecoder*, FLAC__byte* buffer,
                                                  std::size_t* bytes, void* self) {
    // libFLAC asking for no bytes is treated as a failure and aborts decoding.
    if (*bytes == 0) {
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *bytes = SDL_RWread(of(self)->file.get(), buffer, 1, *bytes);
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus FlacDecoder::onSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                  void* self) {
    return SDL_RWseek(of(self)->file.get(), static_cast<Sint64>(offset), RW_SEEK_SET) < 0
               ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR
               : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacDecoder::onTell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                  void* self) {
    const Sint64 at = SDL_RWtell(of(self)->file.get());
    if (at < 0) {
        return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    }
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacDecoder::onLength(const FLAC__StreamDecoder*,
                                                      FLAC__uint64* length, void* self) {
    const Sint64 size = SDL_RWsize(of(self)->file.get());
    if (size < 0) {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    }
    *length = static_cast<FLAC__uint64>(size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacDecoder::onEof(const FLAC__StreamDecoder*, void* self) {
    SDL_RWops* file = of(self)->file.get();
    return SDL_RWtell(file) >= SDL_RWsize(file);
}

FLAC__StreamDecoderWriteStatus FlacDecoder::onWrite(const FLAC__StreamDecoder*,
                                                    const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* self) {
    FlacDecoder& flac = *of(self);
    const auto channels = static_cast<unsigned>(flac.channelCount);
    // The pending buffer is laid out for the stream info's channel count, so a frame with another
    // count stops decoding.
    if (frame->header.channels != channels) {
        flac.damage = "A FLAC frame has other channels than the stream info declares";
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // A frame header with bit depth 0 defers to the stream info's.
    const int bits = frame->header.bits_per_sample != 0
                         ? static_cast<int>(frame->header.bits_per_sample)
                         : flac.bits;
    const std::size_t start = flac.pending.size();
    flac.pending.resize(start + static_cast<std::size_t>(frame->header.blocksize) * channels);
    std::int16_t* out = flac.pending.data() + start;
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        for (unsigned c = 0; c < channels; ++c) {
            // Scales to 16 bits: a 24-bit 8388607 shifts down by 8 to 32767, and an 8-bit 127
            // multiplies by 256 to 32512.
            const FLAC__int32 sample = buffer[c][i];
            *out++ = static_cast<std::int16_t>(bits >= 16 ? sample >> (bits - 16)
                                                          : sample * (1 << (16 - bits)));
        }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                             void* self) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) {
        return;
    }
    FlacDecoder& flac = *of(self);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    flac.sampleRate = static_cast<int>(info.sample_rate);
    flac.channelCount = static_cast<int>(info.channels);
    flac.bits = static_cast<int>(info.bits_per_sample);
    // A total of 0 is counted by open instead.
    flac.frameCount = info.total_samples;
}

void FlacDecoder::onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status,
                          void* self) {
    FlacDecoder& flac = *of(self);
    if (flac.damage.empty()) {
        flac.damage = std::string("The FLAC data is damaged (") +
                      FLAC__StreamDecoderErrorStatusString[status] + ")";
    }
}

} // namespace Ombrix::detail
