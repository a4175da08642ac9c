#include "engine/input/GamepadRegistry.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>
#include <Ombrix/input/Gamepad.hpp>

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Ombrix {
namespace {

detail::GamepadRegistry& registry() {
    return detail::GamepadRegistry::instance();
}

Uint16 motor(float strength) {
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}

// Values outside the engine's enumerations name no control of the engine (SDL's further
// buttons have no engine name) and may lie outside SDL's own enumerations.
bool named(GamepadButton button) {
    return button >= GamepadButton::A && button <= GamepadButton::DpadRight;
}

bool named(GamepadAxis axis) {
    return axis >= GamepadAxis::LeftX && axis <= GamepadAxis::RightTrigger;
}

} // namespace

std::vector<int> Gamepad::getConnected() {
    return registry().ids();
}

bool Gamepad::isButtonDown(int id, GamepadButton button) {
    SDL_GameController* pad = named(button) ? registry().find(id) : nullptr;
    return pad != nullptr &&
           SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0;
}

float Gamepad::getAxis(int id, GamepadAxis axis) {
    SDL_GameController* pad = named(axis) ? registry().find(id) : nullptr;
    if (pad == nullptr) {
        return 0.0f;
    }
    return registry().shape(
        axis, SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(axis)));
}

bool Gamepad::rumble(int id, float low, float high, int milliseconds) {
    SDL_GameController* pad = registry().find(id);
    return pad != nullptr &&
           SDL_GameControllerRumble(pad, motor(low), motor(high),
                                    static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
}

void Gamepad::setDeadZone(float deadZone) {
    registry().setDeadZone(deadZone);
}

int Gamepad::addMappings(const std::string& path) {
    const char* kind = "gamepad mappings";
    if (detail::refuseIrregularFile(kind, path)) {
        return -1;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0) {
        detail::logLoadFailure(kind, path, SDL_GetError());
        return added;
    }
    // SDL 2 announces a joystick as a controller only when it connects: one already there
    // that the new mappings name connects now.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index) == SDL_TRUE) {
            if (const auto pad = registry().connect(index)) {
                GamepadConnectEvent event(pad->first, pad->second);
                EventManager::instance()->dispatch(&event);
            }
        }
    }
    return added;
}

} // namespace Ombrix
