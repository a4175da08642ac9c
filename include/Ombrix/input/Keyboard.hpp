#pragma once

#include <cstdint>

namespace Ombrix {

/// A key by the symbol it types on the player's layout, as KeyboardEvent::key carries it: the
/// values are SDL's key codes, so that `event.key == Key::F2` compares them directly.
enum class Key : std::int32_t {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Apostrophe = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Num0 = 48,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Semicolon = 59,
    Equals = 61,
    LBracket = 91,
    Backslash = 92,
    RBracket = 93,
    Grave = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    // Keys that type no character: their position code with bit 30 set.
    CapsLock = 0x40000039,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PrintScreen,
    ScrollLock,
    Pause,
    Insert,
    Home,
    PageUp,
    End = 0x4000004D,
    PageDown,
    Right,
    Left,
    Down,
    Up,
    NumLock,
    NumpadDivide,
    NumpadMultiply,
    NumpadMinus,
    NumpadPlus,
    NumpadEnter,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Numpad0,
    NumpadPeriod,
    LCtrl = 0x400000E0,
    LShift,
    LAlt,
    LSystem,
    RCtrl,
    RShift,
    RAlt,
    RSystem,
};

constexpr bool operator==(std::int32_t code, Key key) {
    return code == static_cast<std::int32_t>(key);
}
constexpr bool operator==(Key key, std::int32_t code) {
    return code == key;
}
constexpr bool operator!=(std::int32_t code, Key key) {
    return !(code == key);
}
constexpr bool operator!=(Key key, std::int32_t code) {
    return !(code == key);
}

/// The keyboard as it is now, between events.
class Keyboard {
public:
    Keyboard() = delete;

    /// True while `key` is held, as of the loop's last look at the platform's events (once per
    /// loop iteration). False for a key the layout has not, and before the window exists.
    [[nodiscard]] static bool isDown(Key key);
};

} // namespace Ombrix
