/*
 * Checks Key against SDL: each enumerator must equal the keycode SDL puts in its keyboard events,
 * and the key field of a KeyboardEvent built from that code must compare equal to the enumerator
 * from either side. Keyboard::isDown is then checked to report no key held before any input,
 * including codes that no layout produces.
 */
#include <Ombrix/events/Event.hpp>
#include <Ombrix/input/Keyboard.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Ombrix::Key;

// Every key of the enumeration against SDL's own constant, which the events carry.
TEST(Key, EachKeyIsSdlsKeyCode) {
    // Each case pairs an enumerator with the SDL constant it must equal; adding a key to Key needs
    // a row here.
    const struct {
        Key key;
        SDL_Keycode sdl;
    } cases[] = {
        {Key::Unknown, SDLK_UNKNOWN},
        {Key::Backspace, SDLK_BACKSPACE},
        {Key::Tab, SDLK_TAB},
        {Key::Enter, SDLK_RETURN},
        {Key::Escape, SDLK_ESCAPE},
        {Key::Space, SDLK_SPACE},
        {Key::Apostrophe, SDLK_QUOTE},
        {Key::Comma, SDLK_COMMA},
        {Key::Minus, SDLK_MINUS},
        {Key::Period, SDLK_PERIOD},
        {Key::Slash, SDLK_SLASH},
        {Key::Num0, SDLK_0},
        {Key::Num1, SDLK_1},
        {Key::Num2, SDLK_2},
        {Key::Num3, SDLK_3},
        {Key::Num4, SDLK_4},
        {Key::Num5, SDLK_5},
        {Key::Num6, SDLK_6},
        {Key::Num7, SDLK_7},
        {Key::Num8, SDLK_8},
        {Key::Num9, SDLK_9},
        {Key::Semicolon, SDLK_SEMICOLON},
        {Key::Equals, SDLK_EQUALS},
        {Key::LBracket, SDLK_LEFTBRACKET},
        {Key::Backslash, SDLK_BACKSLASH},
        {Key::RBracket, SDLK_RIGHTBRACKET},
        {Key::Grave, SDLK_BACKQUOTE},
        {Key::A, SDLK_a},
        {Key::B, SDLK_b},
        {Key::C, SDLK_c},
        {Key::D, SDLK_d},
        {Key::E, SDLK_e},
        {Key::F, SDLK_f},
        {Key::G, SDLK_g},
        {Key::H, SDLK_h},
        {Key::I, SDLK_i},
        {Key::J, SDLK_j},
        {Key::K, SDLK_k},
        {Key::L, SDLK_l},
        {Key::M, SDLK_m},
        {Key::N, SDLK_n},
        {Key::O, SDLK_o},
        {Key::P, SDLK_p},
        {Key::Q, SDLK_q},
        {Key::R, SDLK_r},
        {Key::S, SDLK_s},
        {Key::T, SDLK_t},
        {Key::U, SDLK_u},
        {Key::V, SDLK_v},
        {Key::W, SDLK_w},
        {Key::X, SDLK_x},
        {Key::Y, SDLK_y},
        {Key::Z, SDLK_z},
        {Key::Delete, SDLK_DELETE},
        {Key::CapsLock, SDLK_CAPSLOCK},
        {Key::F1, SDLK_F1},
        {Key::F2, SDLK_F2},
        {Key::F3, SDLK_F3},
        {Key::F4, SDLK_F4},
        {Key::F5, SDLK_F5},
        {Key::F6, SDLK_F6},
        {Key::F7, SDLK_F7},
        {Key::F8, SDLK_F8},
        {Key::F9, SDLK_F9},
        {Key::F10, SDLK_F10},
        {Key::F11, SDLK_F11},
        {Key::F12, SDLK_F12},
        {Key::PrintScreen, SDLK_PRINTSCREEN},
        {Key::ScrollLock, SDLK_SCROLLLOCK},
        {Key::Pause, SDLK_PAUSE},
        {Key::Insert, SDLK_INSERT},
        {Key::Home, SDLK_HOME},
        {Key::PageUp, SDLK_PAGEUP},
        {Key::End, SDLK_END},
        {Key::PageDown, SDLK_PAGEDOWN},
        {Key::Right, SDLK_RIGHT},
        {Key::Left, SDLK_LEFT},
        {Key::Down, SDLK_DOWN},
        {Key::Up, SDLK_UP},
        {Key::NumLock, SDLK_NUMLOCKCLEAR},
        {Key::NumpadDivide, SDLK_KP_DIVIDE},
        {Key::NumpadMultiply, SDLK_KP_MULTIPLY},
        {Key::NumpadMinus, SDLK_KP_MINUS},
        {Key::NumpadPlus, SDLK_KP_PLUS},
        {Key::NumpadEnter, SDLK_KP_ENTER},
        {Key::Numpad1, SDLK_KP_1},
        {Key::Numpad2, SDLK_KP_2},
        {Key::Numpad3, SDLK_KP_3},
        {Key::Numpad4, SDLK_KP_4},
        {Key::Numpad5, SDLK_KP_5},
        {Key::Numpad6, SDLK_KP_6},
        {Key::Numpad7, SDLK_KP_7},
        {Key::Numpad8, SDLK_KP_8},
        {Key::Numpad9, SDLK_KP_9},
        {Key::Numpad0, SDLK_KP_0},
        {Key::NumpadPeriod, SDLK_KP_PERIOD},
        {Key::LCtrl, SDLK_LCTRL},
        {Key::LShift, SDLK_LSHIFT},
        {Key::LAlt, SDLK_LALT},
        {Key::LSystem, SDLK_LGUI},
        {Key::RCtrl, SDLK_RCTRL},
        {Key::RShift, SDLK_RSHIFT},
        {Key::RAlt, SDLK_RALT},
        {Key::RSystem, SDLK_RGUI},
    };
    for (const auto& c : cases) {
        // Names each failing case by SDL's own name for the key.
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        // The enumerator's integer value must be exactly SDL's keycode.
        EXPECT_EQ(static_cast<std::int32_t>(c.key), c.sdl);
        // As a game compares them: the event's field against the key, either way round.
        const Ombrix::KeyboardEvent event(true, c.sdl, 0);
        EXPECT_TRUE(event.key == c.key);
        EXPECT_TRUE(c.key == event.key);
        EXPECT_FALSE(event.key != c.key);
        // The field still takes arithmetic, and the code one higher compares unequal, so the
        // comparison really looks at the value.
        EXPECT_TRUE(event.key + 1 != c.key);
    }
}

// Besides keys, codes no layout has: the lowest, the highest and a position code past SDL's last.
TEST(Keyboard, NoKeyIsDownBeforeAnyInput) {
    for (const Key key :
         {Key::A, Key::F2, Key::LShift, Key::Space, Key::Unknown, static_cast<Key>(-1),
          static_cast<Key>(INT32_MIN), static_cast<Key>(INT32_MAX),
          static_cast<Key>(0x40000000 | SDL_NUM_SCANCODES)}) {
        // The integer value is printed so a failure shows which code read as held.
        EXPECT_FALSE(Ombrix::Keyboard::isDown(key)) << static_cast<std::int32_t>(key);
    }
}

} // namespace
