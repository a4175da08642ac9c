#include <Ombrix/events/Event.hpp>
#include <Ombrix/input/Mouse.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Ombrix::MouseButton;

TEST(MouseButton, EachButtonIsSdlsButtonNumber) {
    const struct {
        MouseButton button;
        std::uint8_t sdl;
    } cases[] = {
        {MouseButton::Left, SDL_BUTTON_LEFT},   {MouseButton::Middle, SDL_BUTTON_MIDDLE},
        {MouseButton::Right, SDL_BUTTON_RIGHT}, {MouseButton::Extra1, SDL_BUTTON_X1},
        {MouseButton::Extra2, SDL_BUTTON_X2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.sdl});
        EXPECT_EQ(static_cast<std::uint8_t>(c.button), c.sdl);
        const Ombrix::MouseButtonEvent event(false, c.sdl, 0, 0);
        EXPECT_TRUE(event.button == c.button);
        EXPECT_TRUE(c.button == event.button);
        EXPECT_FALSE(event.button != c.button);
        EXPECT_TRUE(static_cast<std::uint8_t>(event.button + 1) != c.button);
    }
}

// SDL keeps the state of buttons 1 to 32; any other number is held by no mouse. Under UBSan a
// query that shifts by it halts the test.
TEST(Mouse, ButtonsOutsideSdlsStateReadAsReleased) {
    for (const int number : {0, 33, 64, 255}) {
        EXPECT_FALSE(Ombrix::Mouse::isDown(static_cast<MouseButton>(number))) << number;
    }
}

} // namespace
