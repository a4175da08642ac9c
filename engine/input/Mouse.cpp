#include <Ombrix/input/Mouse.hpp>

#include <SDL.h>

#include <cstdint>

namespace Ombrix {

glm::ivec2 Mouse::getPosition() {
    glm::ivec2 position{0, 0};
    SDL_GetMouseState(&position.x, &position.y);
    return position;
}

bool Mouse::isDown(MouseButton button) {
    // SDL's state has one bit for each of the buttons 1 to 32; a shift by any other number is
    // undefined.
    const unsigned number = static_cast<std::uint8_t>(button);
    if (number < 1 || number > 32) {
        return false;
    }
    return (SDL_GetMouseState(nullptr, nullptr) & (Uint32{1} << (number - 1))) != 0;
}

} // namespace Ombrix
