/*
 * Forwards each call on a Voice handle to the process-wide Mixer as a VoiceId of its channel and
 * generation. Moves and detach() leave channel -1 and generation 0.
 */
#include "engine/audio/Mixer.hpp"
#include <Ombrix/audio/Voice.hpp>

#include <utility>

namespace Ombrix {

Voice::Voice(int channel, std::uint64_t generation) : channel(channel), generation(generation) {}

Voice::Voice(Voice&& other) noexcept
    : channel(std::exchange(other.channel, -1)), generation(std::exchange(other.generation, 0)) {}

Voice& Voice::operator=(Voice&& other) noexcept {
    if (this != &other) {
        // The sound this handle named is stopped before the other's is taken, so it is not left
        // playing with no handle.
        stop();
        channel = std::exchange(other.channel, -1);
        generation = std::exchange(other.generation, 0);
    }
    return *this;
}

Voice::~Voice() {
    stop();
}

bool Voice::isPlaying() const {
    return detail::Mixer::instance().isPlaying(detail::Mixer::VoiceId{channel, generation});
}

void Voice::stop() {
    detail::Mixer::instance().stop(detail::Mixer::VoiceId{channel, generation});
}

void Voice::setVolume(float volume) {
    detail::Mixer::instance().setVolume(detail::Mixer::VoiceId{channel, generation}, volume);
}

void Voice::setPan(float pan) {
    detail::Mixer::instance().setPan(detail::Mixer::VoiceId{channel, generation}, pan);
}

// Forgets the sound without stopping it: later stop() calls and the destructor pass {-1, 0}
// instead of its id.
void Voice::detach() {
    channel = -1;
    generation = 0;
}

} // namespace Ombrix
