#include "engine/audio/AudioFile.hpp"
#include "engine/audio/AudioFormat.hpp"
#include "engine/audio/DecodedWavStream.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/PcmBuffer.hpp"
#include "engine/audio/PcmDecoder.hpp"
#include "engine/audio/WavData.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/audio/Music.hpp>

#include <SDL_mixer.h>

#include <utility>

namespace Ombrix {
namespace {

// The samples of an opened file, decoded by the engine: FLAC and MP3 as they play, WAV and
// AIFF whole now, by the readers sounds use, so that a file that plays as a sound plays as
// music. Null, with `failure` set, for what SDL_mixer streams itself.
std::unique_ptr<detail::PcmDecoder> decoderOf(detail::AudioFormat format, detail::RwOpsPtr file,
                                              std::string& failure) {
    if (detail::PcmDecoder::isDecodedHere(format)) {
        return detail::PcmDecoder::open(format, std::move(file), failure);
    }
    if (format == detail::AudioFormat::Wav) {
        return detail::WavData::read(file.get()).toPcm(failure);
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file.get(), 0);
    if (chunk == nullptr) {
        failure = detail::decoderFailure();
        return nullptr;
    }
    std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
    SDL_memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return std::make_unique<detail::PcmBuffer>(std::move(samples), detail::Mixer::channels,
                                               detail::Mixer::frequency);
}

} // namespace

void Music::StreamDeleter::operator()(_Mix_Music* stream) const {
    Mix_FreeMusic(stream);
}

Music::Music(_Mix_Music* stream, std::unique_ptr<detail::DecodedWavStream> decoded)
    : decoded(std::move(decoded)), stream(stream) {}

Music::~Music() = default;

std::shared_ptr<Music> Music::open(const std::string& path) {
    detail::RwOpsPtr file = detail::openAudioFile("music", path);
    if (!file) {
        return nullptr;
    }
    const auto format = detail::audioFormatOf("music", path, file.get());
    if (!format) {
        return nullptr;
    }
    if (*format != detail::AudioFormat::Wav && *format != detail::AudioFormat::Aiff &&
        !detail::PcmDecoder::isDecodedHere(*format)) {
        // The stream keeps the file open and reads it as it plays.
        Mix_Music* stream = Mix_LoadMUS_RW(file.release(), 1);
        if (stream == nullptr) {
            detail::logLoadFailure("music", path, detail::decoderFailure());
            return nullptr;
        }
        return std::shared_ptr<Music>(new Music(stream, nullptr));
    }
    // Read by SDL_mixer's WAV stream from a file the engine makes as it goes, which ends in the
    // silence SDL's resampler needs to let the last samples out: SDL_mixer's own decoders of
    // these formats lose them (and its streaming WAV reader knows no ADPCM).
    std::string failure;
    std::unique_ptr<detail::DecodedWavStream> decoded;
    if (auto decoder = decoderOf(*format, std::move(file), failure)) {
        decoded = detail::DecodedWavStream::make(std::move(decoder), failure);
    }
    detail::RwOpsPtr wav;
    if (decoded) {
        wav = decoded->open();
    }
    if (!wav) {
        detail::logLoadFailure("music", path,
                               failure.empty() ? "Unrecognised or damaged audio data" : failure);
        return nullptr;
    }
    SDL_ClearError();
    Mix_Music* stream = Mix_LoadMUS_RW(wav.release(), 1);
    if (stream == nullptr) {
        detail::logLoadFailure("music", path, detail::decoderFailure());
        return nullptr;
    }
    return std::shared_ptr<Music>(new Music(stream, std::move(decoded)));
}

} // namespace Ombrix
