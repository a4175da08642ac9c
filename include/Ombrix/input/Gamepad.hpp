#pragma once

#include <Ombrix/input/GamepadControl.hpp>

#include <string>
#include <vector>

namespace Ombrix {

/// The game controllers SDL knows a mapping for, by id. A pad gets its id when it connects
/// (GamepadConnectEvent) and keeps it until it disconnects; ids are never reused. Unknown ids,
/// and values outside GamepadButton and GamepadAxis, read as released buttons and centred axes.
class Gamepad {
public:
    /// The dead zone unless setDeadZone says otherwise: a tenth of the travel.
    static constexpr float defaultDeadZone = 0.1f;
    /// The widest dead zone: the rest of the travel still reads from 0 to 1.
    static constexpr float maxDeadZone = 0.99f;

    /// Ids of the connected pads, oldest first.
    [[nodiscard]] static std::vector<int> getConnected();
    [[nodiscard]] static bool isButtonDown(int id, GamepadButton button);
    /// Sticks -1 to 1, triggers 0 to 1, after the dead zone: within it 0, beyond it scaled so
    /// that the full range stays reachable.
    [[nodiscard]] static float getAxis(int id, GamepadAxis axis);
    /// Runs the low- and high-frequency motors at 0 to 1 for `milliseconds`; false when the pad
    /// is unknown or cannot rumble. A strength outside 0 to 1 (NaN included) or a negative time
    /// is refused with a Warning, and the motors go on as they were.
    static bool rumble(int id, float low, float high, int milliseconds);
    /// The part of each axis's travel, 0 to maxDeadZone, that reads as 0. Any other value (NaN
    /// included) is refused with a Warning, and the dead zone stays as it was.
    static void setDeadZone(float deadZone);
    /// Adds the mappings of an SDL game-controller DB file (gamecontrollerdb.txt); a joystick
    /// that gains one connects as a pad. Returns how many it added, or -1 after one Error line
    /// with the file and the reason.
    static int addMappings(const std::string& path);
};

} // namespace Ombrix
