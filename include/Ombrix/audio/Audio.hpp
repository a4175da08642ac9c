#pragma once

#include <Ombrix/audio/Music.hpp>
#include <Ombrix/audio/PlayOptions.hpp>
#include <Ombrix/audio/Sound.hpp>
#include <Ombrix/audio/Voice.hpp>

#include <memory>

namespace Ombrix {

/// The sound output, opened when Application::run starts the platform and closed when it
/// ends: 48,000 Hz, 16-bit, stereo, 512-frame buffers. Without a device (no sound card) one
/// Warning line says why, isAvailable() is false and every call still works, playing nothing.
/// Like the rest of the engine, call it from the game's thread; the mixing runs on SDL's own.
class Audio {
public:
    /// Voices that play at once; play() refuses more.
    static constexpr int maxVoices = 64;

    /// False when no output device could be opened.
    [[nodiscard]] static bool isAvailable();
    /// Starts a voice of `sound`. At volume 1, pan 0 and master volume 1 its samples reach the
    /// output unchanged. Keep the handle while the voice should play, or detach() it. An empty
    /// sound, or maxVoices voices already playing, give an ended voice.
    [[nodiscard]] static Voice play(const std::shared_ptr<Sound>& sound,
                                    const PlayOptions& options = {});
    /// Plays `music` in place of any other, fading in over `fadeInSeconds`. Music is not
    /// panned: its pan is ignored. An empty music stops the music.
    static void playMusic(const std::shared_ptr<Music>& music, const PlayOptions& options = {},
                          double fadeInSeconds = 0);
    /// Stops the music, fading out over `fadeOutSeconds`.
    static void stopMusic(double fadeOutSeconds = 0);
    /// True while music plays, fading included.
    [[nodiscard]] static bool isMusicPlaying();
    /// Scales every voice and the music, 0 to 1.
    static void setMasterVolume(float volume);
};

} // namespace Ombrix
