/*
 * Loads a sound whole into an SDL_mixer chunk at the mixer's output format, by one of three paths:
 * WAV through WavData, FLAC and MP3 through the engine's decoders rebuilt as an in-memory WAV, and
 * other formats through SDL_mixer once its music loader has told their length. Each path checks
 * the length against maxSeconds before decoding where it can, and again on the finished chunk.
 * Every failure logs one line through logLoadFailure and returns null.
 */
#include "engine/audio/AudioFile.hpp"
#include "engine/audio/AudioFormat.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/PcmDecoder.hpp"
#include "engine/audio/WavData.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/audio/Sound.hpp>

#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

namespace Ombrix {
namespace {

std::string tooLong(double seconds) {
    // The seconds are truncated: 75.9 s reads as 75 s.
    return "It lasts " + std::to_string(static_cast<long long>(seconds)) + " s, longer than the " +
           std::to_string(static_cast<int>(Sound::maxSeconds)) +
           " s a sound may last (play it as music)";
}

double chunkSeconds(const Mix_Chunk& chunk) {
    // Holds because chunks are at the mixer's format, 4 bytes a frame at 48000 Hz: an alen of
    // 192000 bytes is one second.
    return static_cast<double>(chunk.alen) / detail::Mixer::bytesPerFrame /
           detail::Mixer::frequency;
}

// Decoded whole at the file's rate, then brought to the output's in one go, which keeps every
// frame (SDL_mixer's own decoders lose the last ones to SDL's stream resampler). A file cut
// short plays what it holds, as a WAV file does. Null after an Error line.
Mix_Chunk* loadDecoded(detail::AudioFormat format, const std::string& path, detail::RwOpsPtr file) {
    std::string failure;
    const std::unique_ptr<detail::PcmDecoder> decoder =
        detail::PcmDecoder::open(format, std::move(file), failure);
    if (!decoder) {
        detail::logLoadFailure("sound", path, failure);
        return nullptr;
    }
    const double seconds = static_cast<double>(decoder->frames()) / decoder->rate();
    if (seconds > Sound::maxSeconds) {
        detail::logLoadFailure("sound", path, tooLong(seconds));
        return nullptr;
    }
    // Grown as it decodes: a damaged header may declare far more than the file holds.
    const auto channels = static_cast<std::size_t>(decoder->channels());
    constexpr std::size_t step = 65536;
    std::vector<std::int16_t> samples;
    std::size_t frames = 0;
    // got starts at step so the first pass runs; each pass grows the buffer by step frames and
    // stops once a read gives fewer (end or damage) or the declared count is reached. With 100000
    // declared frames, the passes get 65536 and then 34464.
    for (std::size_t got = step; got == step && frames < decoder->frames(); frames += got) {
        samples.resize((frames + step) * channels);
        got = decoder->read(samples.data() + frames * channels, step);
    }
    // A file holding more than its header declares may fill a whole last pass past the count; this
    // cuts back to the declared frames.
    frames = std::min<std::size_t>(frames, static_cast<std::size_t>(decoder->frames()));
    if (frames == 0) {
        detail::logLoadFailure("sound", path,
                               decoder->failure().empty() ? "It decodes to no sound at all"
                                                          : decoder->failure());
        return nullptr;
    }
    const auto wav = detail::pcmWavFile(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                        static_cast<std::uint32_t>(frames), decoder->channels(),
                                        decoder->rate());
    if (!wav) {
        detail::logLoadFailure("sound", path, tooLong(seconds));
        return nullptr;
    }
    SDL_ClearError();
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())), 1);
    if (chunk == nullptr) {
        detail::logLoadFailure("sound", path, detail::decoderFailure());
    }
    return chunk;
}

} // namespace

void Sound::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    // Halts the channels still playing it.
    Mix_FreeChunk(chunk);
}

Sound::Sound(Mix_Chunk* chunk) : chunk(chunk) {}

Sound::~Sound() = default;

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    detail::RwOpsPtr file = detail::openAudioFile("sound", path);
    if (!file) {
        return nullptr;
    }
    const auto format = detail::audioFormatOf("sound", path, file.get());
    if (!format) {
        return nullptr;
    }
    if (detail::isMusicOnly(*format)) {
        detail::logLoadFailure("sound", path,
                               std::string(*format == detail::AudioFormat::Module
                                               ? "A tracker module"
                                               : "A MIDI file") +
                                   " plays as music (Music::open), not as a sound");
        return nullptr;
    }
    Mix_Chunk* decoded = nullptr;
    if (*format == detail::AudioFormat::Wav) {
        const detail::WavData wav = detail::WavData::read(file.get());
        if (wav.seconds() > maxSeconds) {
            detail::logLoadFailure("sound", path, tooLong(wav.seconds()));
            return nullptr;
        }
        // The chunk loader takes and closes the reader that wav.open() gives.
        decoded = Mix_LoadWAV_RW(wav.open(), 1);
    } else if (detail::PcmDecoder::isDecodedHere(*format)) {
        decoded = loadDecoded(*format, path, std::move(file));
        // loadDecoded has already logged its failure, so no second line is written.
        if (decoded == nullptr) {
            return nullptr;
        }
    } else {
        // SDL_mixer decodes these to their end in one go, however long: ask their length first.
        Mix_Music* probe = Mix_LoadMUS_RW(file.get(), 0);
        if (probe == nullptr) {
            detail::logLoadFailure("sound", path, detail::decoderFailure());
            return nullptr;
        }
        const double seconds = Mix_MusicDuration(probe);
        Mix_FreeMusic(probe);
        if (seconds < 0.0 || seconds > maxSeconds) {
            detail::logLoadFailure("sound", path,
                                   seconds < 0.0 ? "Its length cannot be told before decoding"
                                                 : tooLong(seconds));
            return nullptr;
        }
        // The probe read from the file, so it is rewound before the chunk loader reads it from the
        // start.
        SDL_RWseek(file.get(), 0, RW_SEEK_SET);
        SDL_ClearError();
        // The file stays ours to close: SDL_mixer leaves one open when it knows no decoder.
        decoded = Mix_LoadWAV_RW(file.get(), 0);
    }
    if (decoded == nullptr) {
        detail::logLoadFailure("sound", path, detail::decoderFailure());
        return nullptr;
    }
    // Owned before the checks below, so each early return frees the chunk through ChunkDeleter.
    std::shared_ptr<Sound> sound(new Sound(decoded));
    if (decoded->alen == 0) {
        detail::logLoadFailure("sound", path, "It decodes to no sound at all");
        return nullptr;
    }
    // Measured on the converted chunk at the output rate, whichever path made it.
    if (chunkSeconds(*decoded) > maxSeconds) {
        detail::logLoadFailure("sound", path, tooLong(chunkSeconds(*decoded)));
        return nullptr;
    }
    return sound;
}

double Sound::getDuration() const {
    // Taken from the chunk at the output format, so it is the length as played.
    return chunkSeconds(*chunk);
}

} // namespace Ombrix
