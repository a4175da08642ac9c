#pragma once

namespace Ombrix {

/// A gamepad's buttons, laid out as an Xbox pad's: A is the bottom face button, B the right
/// one, X the left one, Y the top one, whatever the pad prints on them. In SDL's order.
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};

/// A gamepad's axes: the sticks, -1 to 1 (y positive downwards), and the two triggers, each an
/// axis of its own, 0 to 1. In SDL's order.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

} // namespace Ombrix
