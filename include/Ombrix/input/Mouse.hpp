#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace Ombrix {

/// A mouse button as MouseButtonEvent::button carries it (SDL's button numbers), so that
/// `event.button == MouseButton::Left` compares them directly.
enum class MouseButton : std::uint8_t { Left = 1, Middle = 2, Right = 3, Extra1 = 4, Extra2 = 5 };

constexpr bool operator==(std::uint8_t number, MouseButton button) {
    return number == static_cast<std::uint8_t>(button);
}
constexpr bool operator==(MouseButton button, std::uint8_t number) {
    return number == button;
}
constexpr bool operator!=(std::uint8_t number, MouseButton button) {
    return !(number == button);
}
constexpr bool operator!=(MouseButton button, std::uint8_t number) {
    return !(number == button);
}

/// The mouse as it is now, between events, as of the loop's last look at the platform's events.
class Mouse {
public:
    Mouse() = delete;

    /// The pointer in window pixels (origin at the top-left corner, y downwards), where it was
    /// last seen over the window.
    [[nodiscard]] static glm::ivec2 getPosition();
    /// True while `button` is held; false for a number SDL keeps no state for (0, above 32).
    [[nodiscard]] static bool isDown(MouseButton button);
};

} // namespace Ombrix
