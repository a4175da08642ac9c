#include "engine/audio/AudioFile.hpp"

#include "engine/log/LoadFailure.hpp"

#include <SDL_mixer.h>

namespace Ombrix::detail {

RwOpsPtr openAudioFile(const std::string& kind, const std::string& path) {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        logLoadFailure(kind, path, "The audio output is not open (load once the application runs)");
        return nullptr;
    }
    if (refuseIrregularFile(kind, path)) {
        return nullptr;
    }
    RwOpsPtr file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file) {
        logLoadFailure(kind, path, "Unable to open file (" + std::string(SDL_GetError()) + ")");
    }
    return file;
}

} // namespace Ombrix::detail
