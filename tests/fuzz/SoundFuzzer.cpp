// Sound::load on arbitrary bytes: it either logs exactly one line in the loaders' form and
// returns nothing, or returns a sound that logs nothing and plays; never a crash, a hang or a
// sanitizer report.

#include "fuzz/FuzzSession.hpp"

#include "engine/audio/Mixer.hpp"
#include <Ombrix/audio/Audio.hpp>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using OmbrixFuzz::FuzzSession;

// The output on SDL's dummy driver, opened as a run opens it, once for the whole session.
void openOutput() {
    static const bool opened = [] {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::abort();
        }
        Ombrix::detail::Mixer::instance().open();
        return Ombrix::detail::Mixer::instance().isOpen();
    }();
    if (!opened) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession& session = FuzzSession::get();
    openOutput();
    // Each decoder is tried by what the bytes hold, whatever the name says.
    const std::string& path = session.write(data, size, ".wav");

    const std::shared_ptr<Ombrix::Sound> sound = Ombrix::Sound::load(path);
    const auto lines = session.log().lines();
    if (!sound) {
        session.expect(lines.size() == 1, "a failed load logs exactly one line");
        session.expect(OmbrixFuzz::startsWith(lines[0], "[ERROR] Failed to load sound \"" + path +
                                                            "\". Reason: "),
                       "a failed load logs the loaders' line");
        return 0;
    }
    session.expect(lines.empty(), "a successful load logs nothing");
    session.expect(sound->getDuration() >= 0.0, "a sound lasts");
    const Ombrix::Voice voice = Ombrix::Audio::play(sound);
    return 0;
}
