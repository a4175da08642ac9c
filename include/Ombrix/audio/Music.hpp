#pragma once

#include <memory>
#include <string>

// SDL_mixer's music stream, declared so that games need no SDL_mixer header.
struct _Mix_Music;

namespace Ombrix {

namespace detail {
class Mixer;
class DecodedWavStream;
} // namespace detail

/// A piece of music decoded bit by bit on the audio thread while it plays, so that a game
/// thread that stalls does not stall the music: streamed from its file, FLAC and MP3 through
/// the engine's own decoders, which sounds use too; WAV and AIFF are decoded to 16-bit samples
/// when opened (as a sound is, so that every such file that plays as one plays as the other).
/// Played with Audio::playMusic, one piece at a time.
class Music {
public:
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music();

    /// Opens the file and checks that it can be decoded. Formats, told by their content: WAV
    /// (PCM, IEEE float, A-law, mu-law, IMA and MS ADPCM), AIFF, Ogg Vorbis, Opus, FLAC (of any
    /// depth), MP3, the tracker modules MOD, XM, S3M, IT and STM, and
    /// standard MIDI files. MIDI plays through fluidsynth with a General MIDI soundfont, which
    /// must be installed (on Debian, fluid-soundfont-gm or timgm6mb-soundfont; SDL_SOUNDFONTS
    /// names another): without one, opening a MIDI file fails. Works once the application runs
    /// (from loadContent on), with or without an output device. On failure, a format not listed
    /// included, logs one Error line with the file and the reason and returns an empty pointer.
    [[nodiscard]] static std::shared_ptr<Music> open(const std::string& path);

private:
    friend class detail::Mixer;
    struct StreamDeleter {
        void operator()(_Mix_Music* stream) const;
    };

    Music(_Mix_Music* stream, std::unique_ptr<detail::DecodedWavStream> decoded);

    // What the stream reads when it is not a file: goes after it.
    std::unique_ptr<detail::DecodedWavStream> decoded;
    std::unique_ptr<_Mix_Music, StreamDeleter> stream;
};

} // namespace Ombrix
