#pragma once

#include <Ombrix/input/Keyboard.hpp>
#include <Ombrix/input/Mouse.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace Ombrix {

/// Base of everything the event manager routes; routing uses the exact subclass.
class Event {
public:
    virtual ~Event() = default;
};

/// A key went down (also for each auto-repeat) or up. `key == Key::F2` compares the key.
class KeyboardEvent : public Event {
public:
    KeyboardEvent(bool pressed, std::int32_t key, std::uint16_t modifiers)
        : pressed(pressed), key(key), modifiers(modifiers) {}

    const bool pressed;
    const std::int32_t key;        ///< a Key value (SDL_Keycode)
    const std::uint16_t modifiers; ///< SDL_Keymod bits
};

/// The pointer moved; positions in window pixels, y downwards.
class MouseMoveEvent : public Event {
public:
    MouseMoveEvent(std::int32_t x, std::int32_t y, std::int32_t xrel, std::int32_t yrel)
        : x(x), y(y), xrel(xrel), yrel(yrel) {}

    const std::int32_t x;
    const std::int32_t y;
    const std::int32_t xrel;
    const std::int32_t yrel;
};

/// A mouse button went down or up; `button == MouseButton::Left` compares the button.
class MouseButtonEvent : public Event {
public:
    MouseButtonEvent(bool pressed, std::uint8_t button, std::int32_t x, std::int32_t y)
        : pressed(pressed), button(button), x(x), y(y) {}

    const bool pressed;
    const std::uint8_t button; ///< a MouseButton value
    const std::int32_t x;
    const std::int32_t y;
};

/// The wheel turned; positive y is away from the user.
class MouseWheelEvent : public Event {
public:
    MouseWheelEvent(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    const std::int32_t x;
    const std::int32_t y;
};

/// The window size setting changed; Application::getWidth and getHeight give the same size.
class WindowResize : public Event {
public:
    WindowResize(int width, int height) : width(width), height(height) {}

    const int width;
    const int height;
};

/// The application is quitting.
class WindowClose : public Event {};

/// Text typed into the window, as the platform's input method composed it: one or more
/// characters in UTF-8.
class TextInputEvent : public Event {
public:
    explicit TextInputEvent(std::string text) : text(std::move(text)) {}

    const std::string text;
};

} // namespace Ombrix
