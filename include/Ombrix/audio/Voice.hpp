#pragma once

#include <cstdint>

namespace Ombrix {

/// One playing instance of a Sound, from Audio::play. The handle ends what it started: when it
/// is destroyed its voice stops, unless detach() let it go. A handle to an ended voice is
/// harmless: it reports false and ignores every call.
class Voice {
public:
    /// A handle to no voice, as an ended one.
    Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    Voice(Voice&& other) noexcept;
    /// Stops the voice this handle had, then takes the other's.
    Voice& operator=(Voice&& other) noexcept;
    /// Stops the voice.
    ~Voice();

    [[nodiscard]] bool isPlaying() const;
    void stop();
    void setVolume(float volume);
    void setPan(float pan);
    /// Lets the voice play on to its end (a looping one until Audio stops); the handle then
    /// refers to no voice. For sounds played and forgotten: Audio::play(sound).detach().
    void detach();

private:
    friend class Audio;
    Voice(int channel, std::uint64_t generation);

    int channel = -1;
    std::uint64_t generation = 0;
};

} // namespace Ombrix
