#include "engine/audio/AudioFile.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/audio/Sound.hpp>

#include <SDL_mixer.h>

namespace Ombrix {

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
    // The file stays ours to close: SDL_mixer leaves one open when it knows no decoder for it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file.get(), 0);
    if (chunk == nullptr) {
        detail::logLoadFailure("sound", path, detail::decoderFailure());
        return nullptr;
    }
    return std::shared_ptr<Sound>(new Sound(chunk));
}

double Sound::getDuration() const {
    return static_cast<double>(chunk->alen) / detail::Mixer::bytesPerFrame /
           detail::Mixer::frequency;
}

} // namespace Ombrix
