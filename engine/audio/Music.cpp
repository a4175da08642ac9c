#include "engine/audio/AudioFile.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/audio/Music.hpp>

#include <SDL_mixer.h>

namespace Ombrix {

void Music::StreamDeleter::operator()(_Mix_Music* stream) const {
    Mix_FreeMusic(stream);
}

Music::Music(_Mix_Music* stream) : stream(stream) {}

Music::~Music() = default;

std::shared_ptr<Music> Music::open(const std::string& path) {
    detail::RwOpsPtr file = detail::openAudioFile("music", path);
    if (!file) {
        return nullptr;
    }
    // The stream keeps the file open and reads it as it plays.
    Mix_Music* stream = Mix_LoadMUS_RW(file.release(), 1);
    if (stream == nullptr) {
        detail::logLoadFailure("music", path, detail::decoderFailure());
        return nullptr;
    }
    return std::shared_ptr<Music>(new Music(stream));
}

} // namespace Ombrix
