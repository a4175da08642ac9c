#pragma once

#include <Ombrix/input/Gamepad.hpp>
#include <Ombrix/input/GamepadControl.hpp>

#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ombrix::detail {

/// The game controllers open now, by SDL's instance id (the engine's pad id), with the axis
/// values last announced. Fed by the input translation, read by Gamepad; game thread only.
class GamepadRegistry {
public:
    static GamepadRegistry& instance();

    /// Opens the controller at `deviceIndex`; its id and name, or nothing when it cannot open
    /// or is open already (SDL announces a pad again when its mapping changes).
    std::optional<std::pair<int, std::string>> connect(int deviceIndex);
    /// Closes it; false when it was not open.
    bool disconnect(int id);
    /// Closes every pad.
    void clear();

    /// The axis after the dead zone, when it differs from the value last announced (which it
    /// then becomes).
    std::optional<float> axisChange(int id, GamepadAxis axis, Sint16 raw);

    [[nodiscard]] std::vector<int> ids() const;
    /// The open controller, or null.
    [[nodiscard]] SDL_GameController* find(int id) const;

    [[nodiscard]] float shape(GamepadAxis axis, Sint16 raw) const;
    [[nodiscard]] float getDeadZone() const { return deadZone; }
    /// `deadZone` from 0 to Gamepad::maxDeadZone; Gamepad refuses any other.
    void setDeadZone(float deadZone);

private:
    struct ControllerCloser {
        void operator()(SDL_GameController* controller) const {
            SDL_GameControllerClose(controller);
        }
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, ControllerCloser> controller;
        std::array<float, 6> announced{};
    };

    // Ordered by id, and SDL hands out ids in increasing order: the oldest pad comes first.
    std::map<int, Pad> pads;
    float deadZone = Gamepad::defaultDeadZone;
};

} // namespace Ombrix::detail
