#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace Ombrix::detail {

struct RwOpsCloser {
    void operator()(SDL_RWops* ops) const { SDL_RWclose(ops); }
};
using RwOpsPtr = std::unique_ptr<SDL_RWops, RwOpsCloser>;

/// An audio file opened for a decoder, or null after one Error line in the loaders' form
/// (`kind` names what was loaded: "sound", "music"). Refuses, unopened, what is not a regular
/// file, and refuses while no output is open: the decoders convert to its format.
[[nodiscard]] RwOpsPtr openAudioFile(const std::string& kind, const std::string& path);

/// Why SDL_mixer's decoders refused a file: their own text, or a plain one when they left none
/// (some refuse damaged data without a word).
[[nodiscard]] std::string decoderFailure();

} // namespace Ombrix::detail
