/*
 * Plays back a whole decoded sample vector as a PcmDecoder, with `next` as the frame the next read
 * starts from.
 */
#include "engine/audio/PcmBuffer.hpp"

#include <algorithm>

namespace Ombrix::detail {

PcmBuffer::PcmBuffer(std::vector<std::int16_t> samples, int channels, int rate)
    : samples(std::move(samples)) {
    channelCount = channels;
    sampleRate = rate;
    // A trailing partial frame is left out; channels must not be zero.
    frameCount = this->samples.size() / static_cast<std::size_t>(channels);
}

std::size_t PcmBuffer::read(std::int16_t* out, std::size_t count) {
    const auto channels = static_cast<std::size_t>(channelCount);
    // Clamped to what remains: with 100 frames, next at 90 and count 64, it copies 10.
    const std::size_t take = std::min<std::size_t>(count, frameCount - next);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(next * channels), take * channels,
                out);
    next += take;
    return take;
}

bool PcmBuffer::seek(std::uint64_t frame) {
    // frameCount itself is allowed and leaves the next read empty.
    if (frame > frameCount) {
        return false;
    }
    next = static_cast<std::size_t>(frame);
    return true;
}

} // namespace Ombrix::detail
