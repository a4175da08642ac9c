#include "engine/audio/AudioFile.hpp"
#include "engine/audio/AudioFormat.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/WavData.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/audio/Music.hpp>

#include <SDL_mixer.h>

#include <utility>

namespace Ombrix {

void Music::StreamDeleter::operator()(_Mix_Music* stream) const {
    Mix_FreeMusic(stream);
}

Music::Music(_Mix_Music* stream, std::vector<std::uint8_t> samples)
    : samples(std::move(samples)), stream(stream) {}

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
    if (*format != detail::AudioFormat::Wav && *format != detail::AudioFormat::Aiff) {
        // The stream keeps the file open and reads it as it plays.
        Mix_Music* stream = Mix_LoadMUS_RW(file.release(), 1);
        if (stream == nullptr) {
            detail::logLoadFailure("music", path, detail::decoderFailure());
            return nullptr;
        }
        return std::shared_ptr<Music>(new Music(stream, {}));
    }
    // Decoded by the readers sounds use, so that a file that plays as a sound plays as music,
    // and held as 16-bit samples that the stream reads as it plays: SDL_mixer's own streaming
    // reader of these formats knows no ADPCM and loses the last frames when it resamples.
    std::string failure;
    std::optional<std::vector<std::uint8_t>> samples;
    if (*format == detail::AudioFormat::Wav) {
        samples = detail::WavData::read(file.get()).toPaddedPcm(failure);
    } else if (Mix_Chunk* chunk = Mix_LoadWAV_RW(file.get(), 0)) {
        samples = detail::paddedWavFile(chunk->abuf, chunk->alen / detail::Mixer::bytesPerFrame,
                                        detail::Mixer::channels, detail::Mixer::frequency);
        Mix_FreeChunk(chunk);
        failure = "It is too long to hold: play it from a compressed file";
    } else {
        failure = detail::decoderFailure();
    }
    if (!samples) {
        detail::logLoadFailure("music", path,
                               failure.empty() ? "Unrecognised or damaged audio data" : failure);
        return nullptr;
    }
    Mix_Music* stream =
        Mix_LoadMUS_RW(SDL_RWFromConstMem(samples->data(), static_cast<int>(samples->size())), 1);
    if (stream == nullptr) {
        detail::logLoadFailure("music", path, detail::decoderFailure());
        return nullptr;
    }
    // Moving the vector keeps its buffer where the stream reads it.
    return std::shared_ptr<Music>(new Music(stream, std::move(*samples)));
}

} // namespace Ombrix
