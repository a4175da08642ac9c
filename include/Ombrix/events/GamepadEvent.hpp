#pragma once

#include <Ombrix/events/Event.hpp>
#include <Ombrix/input/GamepadControl.hpp>

#include <string>
#include <utility>

namespace Ombrix {

/// A pad connected (also for each pad present when the game starts).
class GamepadConnectEvent : public Event {
public:
    GamepadConnectEvent(int id, std::string name) : id(id), name(std::move(name)) {}

    const int id;
    const std::string name;
};

/// A pad went away; its id is not used again.
class GamepadDisconnectEvent : public Event {
public:
    explicit GamepadDisconnectEvent(int id) : id(id) {}

    const int id;
};

/// A pad's button went down or up.
class GamepadButtonEvent : public Event {
public:
    GamepadButtonEvent(bool pressed, int id, GamepadButton button)
        : pressed(pressed), id(id), button(button) {}

    const bool pressed;
    const int id;
    const GamepadButton button;
};

/// A pad's axis moved: sticks -1 to 1, triggers 0 to 1, after the dead zone. Raised only when
/// that value changes, so a stick resting within the dead zone stays quiet.
class GamepadAxisEvent : public Event {
public:
    GamepadAxisEvent(int id, GamepadAxis axis, float value) : id(id), axis(axis), value(value) {}

    const int id;
    const GamepadAxis axis;
    const float value;
};

} // namespace Ombrix
