#include <Ombrix/input/Mouse.hpp>

#include <SDL.h>

namespace Ombrix {

glm::ivec2 Mouse::getPosition() {
    glm::ivec2 position{0, 0};
    SDL_GetMouseState(&position.x, &position.y);
    return position;
}

bool Mouse::isDown(MouseButton button) {
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(static_cast<Uint32>(button))) != 0;
}

} // namespace Ombrix
