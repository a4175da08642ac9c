#include "engine/audio/Mixer.hpp"

#include "engine/audio/DecodedWavStream.hpp"
#include <Ombrix/audio/Audio.hpp>
#include <Ombrix/log/Log.hpp>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Ombrix::detail {
namespace {

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(std::clamp(seconds, 0.0, 86400.0) * 1000.0));
}

// A balance: the side panned away from fades, the other keeps full level, so that pan 0 leaves
// the samples as they are.
void setPanning(int channel, float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const float left = p > 0.0f ? 1.0f - p : 1.0f;
    const float right = p < 0.0f ? 1.0f + p : 1.0f;
    // 255 on both sides removes the effect altogether.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));
}

bool openDevice() {
    // No allowed changes: SDL converts to whatever the device takes, so the mixer's format, and
    // the sounds decoded to it, are always the same.
    SDL_ClearError();
    return Mix_OpenAudioDevice(Mixer::frequency, AUDIO_S16SYS, Mixer::channels, Mixer::bufferFrames,
                               nullptr, 0) == 0;
}

// SDL's dummy driver takes the output and drops it, at the pace of a real device.
bool openSilentDevice() {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

} // namespace

Mixer& Mixer::instance() {
    // Never destroyed: a game's voices may be released after static destruction began.
    static Mixer& mixer = *new Mixer;
    return mixer;
}

void Mixer::open() {
    if (opened) {
        return;
    }
    available = openDevice();
    if (!available) {
        const std::string reason = Mix_GetError();
        gLogger->log(Warning, "No audio output: Mix_OpenAudioDevice failed: " +
                                  (reason.empty() ? "the platform gave no reason" : reason) +
                                  ". The game runs without sound.");
        if (!openSilentDevice()) {
            return;
        }
    }
    opened = true;
    Mix_AllocateChannels(Audio::maxVoices);
    slots.assign(Audio::maxVoices, Slot{});
    Mix_MasterVolume(mixVolume(masterVolume));
}

void Mixer::close() {
    if (!opened) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    slots.clear();
    music.reset();
    Mix_CloseAudio();
    // Unloads the decoders SDL_mixer loaded on demand.
    Mix_Quit();
    opened = false;
    available = false;
}

std::optional<Mixer::VoiceId> Mixer::play(const std::shared_ptr<Sound>& sound,
                                          const PlayOptions& options) {
    if (!opened || !sound) {
        return std::nullopt;
    }
    releaseEnded();
    // Only this thread starts channels, so one found idle stays idle until played.
    const auto idle =
        std::find_if(slots.begin(), slots.end(), [this](const Slot& slot) { return !slot.sound; });
    if (idle == slots.end()) {
        return std::nullopt;
    }
    const int channel = static_cast<int>(idle - slots.begin());
    // Set before it starts, so that no buffer plays at the channel's previous settings.
    Mix_Volume(channel, mixVolume(options.volume));
    setPanning(channel, options.pan);
    if (Mix_PlayChannel(channel, sound->chunk.get(), options.loop ? -1 : 0) < 0) {
        return std::nullopt;
    }
    *idle = Slot{++lastGeneration, sound};
    return VoiceId{channel, idle->generation};
}

bool Mixer::owns(VoiceId voice) const {
    return voice.channel >= 0 && voice.channel < static_cast<int>(slots.size()) &&
           slots[static_cast<std::size_t>(voice.channel)].generation == voice.generation &&
           slots[static_cast<std::size_t>(voice.channel)].sound;
}

bool Mixer::isPlaying(VoiceId voice) const {
    return owns(voice) && Mix_Playing(voice.channel) != 0;
}

void Mixer::stop(VoiceId voice) {
    if (owns(voice)) {
        Mix_HaltChannel(voice.channel);
        slots[static_cast<std::size_t>(voice.channel)].sound.reset();
    }
}

void Mixer::setVolume(VoiceId voice, float volume) {
    if (isPlaying(voice)) {
        Mix_Volume(voice.channel, mixVolume(volume));
    }
}

void Mixer::setPan(VoiceId voice, float pan) {
    if (isPlaying(voice)) {
        setPanning(voice.channel, pan);
    }
}

void Mixer::setMasterVolume(float volume) {
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (opened) {
        Mix_MasterVolume(mixVolume(masterVolume));
        applyMusicVolume();
    }
}

void Mixer::releaseEnded() {
    for (std::size_t channel = 0; channel < slots.size(); ++channel) {
        if (slots[channel].sound && Mix_Playing(static_cast<int>(channel)) == 0) {
            slots[channel].sound.reset();
        }
    }
}

void Mixer::applyMusicVolume() const {
    // SDL_mixer's master volume leaves the music alone.
    Mix_VolumeMusic(mixVolume(musicVolume * masterVolume));
}

void Mixer::playMusic(const std::shared_ptr<Music>& next, const PlayOptions& options,
                      double fadeInSeconds) {
    if (!opened) {
        return;
    }
    if (!next) {
        stopMusic(0);
        return;
    }
    // SDL_mixer would wait for a fade-out to end, holding up the game thread meanwhile.
    if (Mix_FadingMusic() == MIX_FADING_OUT) {
        Mix_HaltMusic();
    }
    musicVolume = std::clamp(options.volume, 0.0f, 1.0f);
    applyMusicVolume();
    // A loop runs on into its next pass; a single pass ends in silence.
    if (next->decoded) {
        next->decoded->setLooping(options.loop);
    }
    if (Mix_FadeInMusic(next->stream.get(), options.loop ? -1 : 1, milliseconds(fadeInSeconds)) <
        0) {
        gLogger->log(Error, std::string("Unable to play music: ") + Mix_GetError());
        music.reset();
        return;
    }
    music = next;
}

void Mixer::stopMusic(double fadeOutSeconds) {
    if (!opened) {
        return;
    }
    const int fade = milliseconds(fadeOutSeconds);
    if (fade > 0 && Mix_PlayingMusic() != 0 && Mix_FadingMusic() != MIX_FADING_OUT) {
        // Kept until the next call: freeing music that fades out waits for the fade.
        Mix_FadeOutMusic(fade);
        return;
    }
    Mix_HaltMusic();
    music.reset();
}

bool Mixer::isMusicPlaying() const {
    return opened && Mix_PlayingMusic() != 0;
}

} // namespace Ombrix::detail
