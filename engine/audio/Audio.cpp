/*
 * Forwards each public audio call to the mixer singleton, so every caller shares one mixer's
 * state. The only work done here is turning the mixer's result of a play into a public Voice
 * handle.
 */
#include "engine/audio/Mixer.hpp"
#include <Ombrix/audio/Audio.hpp>

namespace Ombrix {

bool Audio::isAvailable() {
    return detail::Mixer::instance().isAvailable();
}

Voice Audio::play(const std::shared_ptr<Sound>& sound, const PlayOptions& options) {
    const auto voice = detail::Mixer::instance().play(sound, options);
    // An empty result, when nothing was played, becomes a default Voice.
    return voice ? Voice(voice->channel, voice->generation) : Voice();
}

void Audio::playMusic(const std::shared_ptr<Music>& music, const PlayOptions& options,
                      double fadeInSeconds) {
    detail::Mixer::instance().playMusic(music, options, fadeInSeconds);
}

void Audio::stopMusic(double fadeOutSeconds) {
    detail::Mixer::instance().stopMusic(fadeOutSeconds);
}

bool Audio::isMusicPlaying() {
    return detail::Mixer::instance().isMusicPlaying();
}

void Audio::setMasterVolume(float volume) {
    detail::Mixer::instance().setMasterVolume(volume);
}

} // namespace Ombrix
