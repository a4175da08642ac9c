#pragma once

union SDL_Event;

namespace Ombrix {

/// Turns platform events into engine events and dispatches them at once.
class InputTranslator {
public:
    /// Key, motion, button, wheel, text input and game-controller events are dispatched;
    /// SDL_QUIT quits the application; everything else is ignored.
    static void translate(const SDL_Event& event);
};

} // namespace Ombrix
