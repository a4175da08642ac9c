/*
 * Keeps the open game controllers keyed by SDL instance id, each with the shaped axis values last
 * announced for it. connect seeds those values, and shape applies the one dead zone used both for
 * announcements and for direct reads.
 */
#include "engine/input/GamepadRegistry.hpp"

#include <Ombrix/input/Gamepad.hpp>

#include <algorithm>
#include <cmath>

namespace Ombrix::detail {

GamepadRegistry& GamepadRegistry::instance() {
    // Never destroyed: its pads close only through disconnect or clear.
    static GamepadRegistry& registry = *new GamepadRegistry;
    return registry;
}

std::optional<std::pair<int, std::string>> GamepadRegistry::connect(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads.count(id) != 0) {
        return std::nullopt;
    }
    Pad pad;
    pad.controller.reset(SDL_GameControllerOpen(deviceIndex));
    if (!pad.controller) {
        return std::nullopt;
    }
    const char* name = SDL_GameControllerName(pad.controller.get());
    // Seeds announced with the current positions, so a stick resting off centre at connection
    // raises no event until it moves.
    for (int axis = 0; axis < static_cast<int>(pad.announced.size()); ++axis) {
        pad.announced[static_cast<std::size_t>(axis)] =
            shape(static_cast<GamepadAxis>(axis),
                  SDL_GameControllerGetAxis(pad.controller.get(),
                                            static_cast<SDL_GameControllerAxis>(axis)));
    }
    pads.emplace(id, std::move(pad));
    // A controller without a name gives an empty string.
    return std::make_pair(static_cast<int>(id), std::string(name != nullptr ? name : ""));
}

bool GamepadRegistry::disconnect(int id) {
    return pads.erase(id) != 0;
}

void GamepadRegistry::clear() {
    pads.clear();
}

std::optional<float> GamepadRegistry::axisChange(int id, GamepadAxis axis, Sint16 raw) {
    const auto pad = pads.find(id);
    if (pad == pads.end()) {
        return std::nullopt;
    }
    const float value = shape(axis, raw);
    float& announced = pad->second.announced[static_cast<std::size_t>(axis)];
    if (value == announced) {
        return std::nullopt;
    }
    announced = value;
    return value;
}

std::vector<int> GamepadRegistry::ids() const {
    std::vector<int> result;
    result.reserve(pads.size());
    for (const auto& pad : pads) {
        result.push_back(pad.first);
    }
    return result;
}

SDL_GameController* GamepadRegistry::find(int id) const {
    const auto pad = pads.find(id);
    return pad == pads.end() ? nullptr : pad->second.controller.get();
}

float GamepadRegistry::shape(GamepadAxis axis, Sint16 raw) const {
    // SDL gives sticks -32768 to 32767 and triggers 0 to 32767.
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    const float value =
        std::clamp(static_cast<float>(raw) / 32767.0f, trigger ? 0.0f : -1.0f, 1.0f);
    const float travel = std::abs(value);
    if (travel <= deadZone) {
        return 0.0f;
    }
    // Rescales the travel past the dead zone to 0..1 and keeps the sign: with dead zone 0.2, a
    // travel of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    return std::copysign((travel - deadZone) / (1.0f - deadZone), value);
}

void GamepadRegistry::setDeadZone(float zone) {
    deadZone = zone;
}

} // namespace Ombrix::detail
