#pragma once

#include <memory>
#include <string>

// SDL_mixer's decoded sample, declared so that games need no SDL_mixer header.
struct Mix_Chunk;

namespace Ombrix {

namespace detail {
class Mixer;
}

/// A sound decoded whole into memory at the output's format (48,000 Hz, 16-bit, stereo), to be
/// played any number of times at once: a short effect. Formats, told by their content: WAV
/// (PCM, IEEE float, A-law, mu-law, IMA and MS ADPCM), AIFF, Ogg Vorbis, Opus, FLAC (of any depth)
/// and MP3. Tracker modules and MIDI files play as Music only.
class Sound {
public:
    /// The longest sound load() takes, in seconds: longer ones, and files whose length cannot
    /// be told before decoding, play as Music.
    static constexpr double maxSeconds = 600.0;

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    /// Stops every voice still playing it.
    ~Sound();

    /// Decodes the file. Works once the application runs (from loadContent on), with or
    /// without an output device. On failure, a format not listed or a sound longer than
    /// maxSeconds included, logs one Error line with the file and the reason and returns an
    /// empty pointer.
    [[nodiscard]] static std::shared_ptr<Sound> load(const std::string& path);

    /// Its length in seconds.
    [[nodiscard]] double getDuration() const;

private:
    friend class detail::Mixer;
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };

    explicit Sound(Mix_Chunk* chunk);

    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
};

} // namespace Ombrix
