#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace Ombrix::detail {

/// The kinds of audio file the engine plays, told by their content, never by their name.
enum class AudioFormat {
    Wav,
    Aiff,
    Vorbis,
    Opus,
    Flac,
    Mp3,
    /// MOD, XM, S3M, IT or STM: music only, for they loop by design.
    Module,
    /// Standard MIDI: music only, played through fluidsynth with a General MIDI soundfont.
    Midi,
};

/// The format of an opened file, or empty after one Error line in the loaders' form naming
/// what the file is and that it is not played. The file is left at its start.
[[nodiscard]] std::optional<AudioFormat> audioFormatOf(const std::string& kind,
                                                       const std::string& path, SDL_RWops* file);

/// Whether a format plays only as music: its length is not known before it is decoded, and a
/// module may never end.
[[nodiscard]] bool isMusicOnly(AudioFormat format);

} // namespace Ombrix::detail
