/*
 * Tells whether a key is held by turning its keycode into a scancode and reading SDL's keyboard
 * state array.
 */
#include <Ombrix/input/Keyboard.hpp>

#include <SDL.h>

namespace Ombrix {

bool Keyboard::isDown(Key key) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
    return scancode != SDL_SCANCODE_UNKNOWN && scancode < count && state[scancode] != 0;
}

} // namespace Ombrix
