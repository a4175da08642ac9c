#pragma once

#include <memory>
#include <string>

// SDL_mixer's music stream, declared so that games need no SDL_mixer header.
struct _Mix_Music;

namespace Ombrix {

namespace detail {
class Mixer;
}

/// A piece of music streamed from its file while it plays: decoded bit by bit on the audio
/// thread, so that a game thread that stalls does not stall the music. Played with
/// Audio::playMusic, one piece at a time.
class Music {
public:
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music();

    /// Opens the file and checks that it can be decoded: WAV, Ogg Vorbis, FLAC or MP3. Works
    /// once the application runs (from loadContent on), with or without an output device. On
    /// failure logs one Error line with the file and the reason and returns an empty pointer.
    [[nodiscard]] static std::shared_ptr<Music> open(const std::string& path);

private:
    friend class detail::Mixer;
    struct StreamDeleter {
        void operator()(_Mix_Music* stream) const;
    };

    explicit Music(_Mix_Music* stream);

    std::unique_ptr<_Mix_Music, StreamDeleter> stream;
};

} // namespace Ombrix
