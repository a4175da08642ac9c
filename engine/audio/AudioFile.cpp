#include "engine/audio/AudioFile.hpp"

#include "engine/log/LoadFailure.hpp"

#include <SDL_mixer.h>

namespace Ombrix::detail {
namespace {

Uint32 littleEndian(const Uint8* bytes, int count) {
    Uint32 value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Whether a RIFF WAVE file's format chunk declares channels: SDL_mixer's streaming WAV reader
// divides by their count and takes the process down with a file that says 0. Other files, and
// WAV files without a readable format chunk, are left to the decoders. The file is left at its
// start.
bool wavHasChannels(SDL_RWops* file) {
    Uint8 header[12] = {};
    bool fine = true;
    if (SDL_RWread(file, header, sizeof header, 1) == 1 && SDL_memcmp(header, "RIFF", 4) == 0 &&
        SDL_memcmp(header + 8, "WAVE", 4) == 0) {
        Uint8 chunk[8] = {};
        // A few chunks may come before the format; past those the file is no sound anyone made.
        for (int i = 0; i < 16 && SDL_RWread(file, chunk, sizeof chunk, 1) == 1; ++i) {
            const Uint32 size = littleEndian(chunk + 4, 4);
            if (SDL_memcmp(chunk, "fmt ", 4) == 0) {
                Uint8 format[4] = {};
                fine = SDL_RWread(file, format, sizeof format, 1) != 1 ||
                       littleEndian(format + 2, 2) != 0;
                break;
            }
            if (SDL_RWseek(file, size + (size & 1), RW_SEEK_CUR) < 0) {
                break;
            }
        }
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return fine;
}

} // namespace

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
        return nullptr;
    }
    if (!wavHasChannels(file.get())) {
        logLoadFailure(kind, path, "The WAV file declares no channels");
        return nullptr;
    }
    // What the decoders say next is about this file alone.
    SDL_ClearError();
    return file;
}

std::string decoderFailure() {
    const std::string reason = Mix_GetError();
    return reason.empty() ? "Unrecognised or damaged audio data" : reason;
}

} // namespace Ombrix::detail
