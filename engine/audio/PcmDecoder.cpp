/*
 * Picks the engine's own decoder for a format, FLAC or MP3, which sets `failure` itself when it
 * returns null.
 */
#include "engine/audio/PcmDecoder.hpp"

#include "engine/audio/FlacDecoder.hpp"
#include "engine/audio/Mp3Decoder.hpp"

namespace Ombrix::detail {

std::unique_ptr<PcmDecoder> PcmDecoder::open(AudioFormat format, RwOpsPtr file,
                                             std::string& failure) {
    std::unique_ptr<PcmDecoder> decoder;
    if (format == AudioFormat::Flac) {
        decoder = FlacDecoder::open(std::move(file), failure);
    } else if (format == AudioFormat::Mp3) {
        decoder = Mp3Decoder::open(std::move(file), failure);
    } else {
        failure = "No decoder of the engine's own reads this format";
    }
    return decoder;
}

bool PcmDecoder::isDecodedHere(AudioFormat format) {
    // Must name the same formats that open() has a branch for.
    return format == AudioFormat::Flac || format == AudioFormat::Mp3;
}

} // namespace Ombrix::detail
