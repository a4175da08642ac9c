/*
 * Presents a decoder's output as a WAV file through SDL_RWops callbacks. make fixes the header and
 * frame size, and open hands out an RWops whose callbacks reach the stream through its data
 * pointer. read serves the header bytes, then 16-bit little-endian frames decoded on demand, then
 * trailing silence. The reader's position and the decoder's are kept apart, so any jump by the
 * reader becomes a decoder seek.
 */
#include "engine/audio/DecodedWavStream.hpp"

#include "engine/audio/WavData.hpp"

#include <algorithm>
#include <limits>

namespace Ombrix::detail {
namespace {

DecodedWavStream& of(SDL_RWops* ops) {
    return *static_cast<DecodedWavStream*>(ops->hidden.unknown.data1);
}

} // namespace

DecodedWavStream::DecodedWavStream(std::unique_ptr<PcmDecoder> decoder)
    : decoder(std::move(decoder)) {}

DecodedWavStream::~DecodedWavStream() = default;

std::unique_ptr<DecodedWavStream> DecodedWavStream::make(std::unique_ptr<PcmDecoder> decoder,
                                                         std::string& failure) {
    const auto frameBytes = 2 * static_cast<std::uint64_t>(decoder->channels());
    const auto rate = static_cast<std::uint64_t>(decoder->rate());
    const std::uint64_t dataBytes =
        (decoder->frames() + resamplerHoldback(decoder->rate())) * frameBytes;
    // A WAV file counts its bytes in 32 bits.
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() - 36;
    if (dataBytes > limit) {
        // For stereo at 44100 Hz the bound works out as (4294967295 - 36) / 4 / 44100 = 24347 s.
        failure = "It lasts " + std::to_string(decoder->frames() / rate) + " s, longer than the " +
                  std::to_string(limit / frameBytes / rate) +
                  " s that music of its rate and channels may last";
        return nullptr;
    }
    std::unique_ptr<DecodedWavStream> stream(new DecodedWavStream(std::move(decoder)));
    stream->header = wavHeader(stream->decoder->channels(), stream->decoder->rate(),
                               static_cast<std::uint32_t>(dataBytes));
    stream->frameBytes = frameBytes;
    // Until a short read or a failed seek lowers it, the end is the decoder's declared frame
    // count.
    stream->decoderEnd = stream->decoder->frames();
    return stream;
}

RwOpsPtr DecodedWavStream::open() {
    SDL_RWops* ops = SDL_AllocRW();
    if (ops == nullptr) {
        return nullptr;
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->size = sizeOf;
    ops->seek = seekIn;
    ops->read = readFrom;
    ops->write = writeTo;
    ops->close = close;
    ops->hidden.unknown.data1 = this;
    at = 0;
    return RwOpsPtr(ops);
}

std::uint64_t DecodedWavStream::end() const {
    // Sooner than the header says when the data stops short (a file cut or damaged, a FLAC
    // stream info that declares more than there is), so that the music ends with its sound.
    const std::uint64_t sounding = std::min(decoder->frames(), decoderEnd);
    const std::uint64_t silence = loops ? 0 : resamplerHoldback(decoder->rate());
    return header.size() + (sounding + silence) * frameBytes;
}

void DecodedWavStream::decodeFrames(std::uint64_t first, std::size_t count, std::uint8_t* out) {
    // A read that does not continue where the decoder stopped, as after a loop or a seek, moves
    // the decoder. A failed seek makes everything from that frame silent, and a frame at or past
    // the end is silence without any seek.
    if (first != decoderAt) {
        decoderEnd = decoder->frames();
        decoderAt = first;
        if (first < decoder->frames() && !decoder->seek(first)) {
            decoderEnd = first;
        }
    }
    std::size_t got = 0;
    if (first < decoderEnd) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, decoderEnd - first));
        frames.resize(wanted * static_cast<std::size_t>(decoder->channels()));
        got = decoder->read(frames.data(), wanted);
        decoderAt += got;
        // A short read marks where the decoder really stops, which also shortens end().
        if (got < wanted) {
            decoderEnd = decoderAt;
        }
    }
    const std::size_t samples = got * static_cast<std::size_t>(decoder->channels());
    for (std::size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<std::uint16_t>(frames[i]);
        // Low byte first: a sample of -2, stored as 0xFFFE, gives FE then FF.
        out[2 * i] = static_cast<std::uint8_t>(sample);
        out[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    // Whatever the decoder did not give, up to count frames, is zero.
    std::fill(out + 2 * samples, out + count * frameBytes, std::uint8_t{0});
}

std::size_t DecodedWavStream::read(std::uint8_t* out, std::uint64_t wanted) {
    std::uint64_t done = 0;
    while (done < wanted && at < header.size()) {
        out[done++] = header[static_cast<std::size_t>(at++)];
    }
    // Whole frames straight into the buffer; a frame cut by either end through a scratch one.
    while (done < wanted && at < end()) {
        const std::uint64_t left = std::min(wanted - done, end() - at);
        const std::uint64_t offset = at - header.size();
        const std::uint64_t frame = offset / frameBytes;
        const std::uint64_t within = offset % frameBytes;
        std::uint64_t bytes = 0;
        if (within == 0 && left >= frameBytes) {
            // At most 4096 frames per decode, which bounds the frames buffer.
            const std::uint64_t whole = std::min<std::uint64_t>(left / frameBytes, 4096);
            decodeFrames(frame, static_cast<std::size_t>(whole), out + done);
            bytes = whole * frameBytes;
        } else {
            std::vector<std::uint8_t> one(static_cast<std::size_t>(frameBytes));
            decodeFrames(frame, 1, one.data());
            // Stereo example: offset 6 past the header is frame 1, byte 2 within it, so the last 2
            // bytes of that frame are copied.
            bytes = std::min(left, frameBytes - within);
            std::copy_n(one.begin() + static_cast<std::ptrdiff_t>(within), bytes, out + done);
        }
        // Decoding may have found the end sooner.
        bytes = std::min(bytes, std::max(end(), at) - at);
        at += bytes;
        done += bytes;
    }
    return static_cast<std::size_t>(done);
}

Sint64 DecodedWavStream::sizeOf(SDL_RWops* ops) {
    const DecodedWavStream& s = of(ops);
    // The full declared length, silence included, whatever the decoder has since found; this is
    // what RW_SEEK_END counts from.
    return static_cast<Sint64>(s.header.size() +
                               (s.decoder->frames() + resamplerHoldback(s.decoder->rate())) *
                                   s.frameBytes);
}

Sint64 DecodedWavStream::seekIn(SDL_RWops* ops, Sint64 offset, int whence) {
    DecodedWavStream& s = of(ops);
    const Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(s.at)
                        : whence == RW_SEEK_END ? sizeOf(ops)
                                                : 0;
    // A result below zero is refused with -1; seeks past the end are kept, and later reads there
    // give nothing.
    if (offset < -base) {
        return SDL_SetError("Seek before the start of a decoded stream");
    }
    s.at = static_cast<std::uint64_t>(base + offset);
    return static_cast<Sint64>(s.at);
}

size_t DecodedWavStream::readFrom(SDL_RWops* ops, void* buffer, size_t size, size_t count) {
    if (size == 0) {
        return 0;
    }
    // Whole items only: reading size 4, count 10 when 38 bytes remain returns 9.
    return of(ops).read(static_cast<std::uint8_t*>(buffer),
                        static_cast<std::uint64_t>(count) * size) /
           size;
}

size_t DecodedWavStream::writeTo(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("A decoded stream is read-only");
    return 0;
}

int DecodedWavStream::close(SDL_RWops* ops) {
    // Frees only the RWops; the stream, and its decoder, stay with their owner.
    SDL_FreeRW(ops);
    return 0;
}

} // namespace Ombrix::detail
