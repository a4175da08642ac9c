#include "engine/input/GamepadRegistry.hpp"
#include "engine/log/LoadFailure.hpp"
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>
#include <Ombrix/input/Gamepad.hpp>
#include <Ombrix/log/Log.hpp>

#include <SDL.h>

#include <cmath>
#include <sstream>
#include <string>

namespace Ombrix {
namespace {

detail::GamepadRegistry& registry() {
    return detail::GamepadRegistry::instance();
}

Uint16 motor(float strength) {
    return static_cast<Uint16>(std::lround(strength * 65535.0f));
}

// True for a number from `low` to `high`; false for NaN too.
bool within(float value, float low, float high) {
    return value >= low && value <= high;
}

// Shortest form: "0.1", "1.5", "nan", "inf", spelt alike by every platform's C library.
std::string text(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "inf" : "-inf";
    }
    std::ostringstream out;
    out << value;
    return out.str();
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
    if (!within(low, 0.0f, 1.0f) || !within(high, 0.0f, 1.0f) || milliseconds < 0) {
        gLogger->log(Warning, "Gamepad rumble refused: the strengths must be 0 to 1 and the "
                              "time at least 0 ms, not " +
                                  text(low) + ", " + text(high) + " and " +
                                  std::to_string(milliseconds) + " ms");
        return false;
    }
    SDL_GameController* pad = registry().find(id);
    return pad != nullptr && SDL_GameControllerRumble(pad, motor(low), motor(high),
                                                      static_cast<Uint32>(milliseconds)) == 0;
}

void Gamepad::setDeadZone(float deadZone) {
    detail::GamepadRegistry& pads = registry();
    if (!within(deadZone, 0.0f, maxDeadZone)) {
        gLogger->log(Warning, "Gamepad dead zone " + text(deadZone) + " refused: it must be 0 to " +
                                  text(maxDeadZone) + "; it stays " + text(pads.getDeadZone()));
        return;
    }
    pads.setDeadZone(deadZone);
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
