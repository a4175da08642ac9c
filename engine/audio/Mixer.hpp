#pragma once

#include <Ombrix/audio/Music.hpp>
#include <Ombrix/audio/PlayOptions.hpp>
#include <Ombrix/audio/Sound.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ombrix::detail {

/// The process-wide output and what plays on it, on SDL_mixer: one channel per voice, the
/// music on SDL_mixer's own stream. Used from the game thread only; SDL_mixer locks against
/// its audio thread itself.
class Mixer {
public:
    static constexpr int frequency = 48000;
    static constexpr int channels = 2;
    static constexpr int bytesPerFrame = channels * 2;
    static constexpr int bufferFrames = 512;

    /// A voice: its channel, and which of the sounds that channel played.
    struct VoiceId {
        int channel;
        std::uint64_t generation;
    };

    static Mixer& instance();

    /// Opens the output device. When there is none it logs one Warning line and opens SDL's
    /// silent driver in its place, so that sounds still load and voices still run their course.
    void open();
    /// Stops everything, lets go of what plays and closes the output.
    void close();
    /// Whether sounds can be decoded: open() ran, on a device or on the silent driver.
    [[nodiscard]] bool isOpen() const { return opened; }
    [[nodiscard]] bool isAvailable() const { return available; }

    [[nodiscard]] std::optional<VoiceId> play(const std::shared_ptr<Sound>& sound,
                                              const PlayOptions& options);
    [[nodiscard]] bool isPlaying(VoiceId voice) const;
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void setPan(VoiceId voice, float pan);
    void setMasterVolume(float volume);

    void playMusic(const std::shared_ptr<Music>& music, const PlayOptions& options,
                   double fadeInSeconds);
    void stopMusic(double fadeOutSeconds);
    [[nodiscard]] bool isMusicPlaying() const;

private:
    struct Slot {
        std::uint64_t generation = 0;
        // Kept while the channel may play it: freeing a chunk halts its channels.
        std::shared_ptr<Sound> sound;
    };

    [[nodiscard]] bool owns(VoiceId voice) const;
    void releaseEnded();
    void applyMusicVolume() const;

    bool opened = false;
    bool available = false;
    std::vector<Slot> slots;
    std::uint64_t lastGeneration = 0;
    std::shared_ptr<Music> music;
    float musicVolume = 1.0f;
    float masterVolume = 1.0f;
};

} // namespace Ombrix::detail
