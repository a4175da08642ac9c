/*
 * Checks that InputTranslator::translate turns one SDL event into the expected engine events, or
 * into none. EventRecorder registers a handler with EventManager for each engine event class it
 * knows and appends a one-line text description to seen for every event it receives. Small helpers
 * build SDL events with chosen fields. A parameterised table sends each event through translate
 * and compares seen with its expected list, and a separate test checks that quitting produces a
 * single close and stops the Application.
 */
#include "engine/events/InputTranslator.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace Ombrix;

// Records every engine event class the translation can produce, as text.
class EventRecorder {
public:
    EventRecorder() {
        listen<KeyboardEvent>([](const KeyboardEvent& e) {
            // std::to_string on the bool pressed gives "1" or "0". ShiftAUp expects key 97, which
            // is SDLK_a, and modifier 1, which is KMOD_LSHIFT.
            return "key " + std::to_string(e.pressed) + " " + std::to_string(e.key) + " " +
                   std::to_string(e.modifiers);
        });
        listen<MouseMoveEvent>([](const MouseMoveEvent& e) {
            return "move " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
                   std::to_string(e.xrel) + " " + std::to_string(e.yrel);
        });
        listen<MouseButtonEvent>([](const MouseButtonEvent& e) {
            return "button " + std::to_string(e.pressed) + " " + std::to_string(e.button) + " " +
                   std::to_string(e.x) + " " + std::to_string(e.y);
        });
        listen<MouseWheelEvent>([](const MouseWheelEvent& e) {
            return "wheel " + std::to_string(e.x) + " " + std::to_string(e.y);
        });
        listen<TextInputEvent>([](const TextInputEvent& e) { return "text " + e.text; });
        listen<WindowClose>([](const WindowClose&) { return std::string("close"); });
        listen<WindowResize>([](const WindowResize&) { return std::string("resize"); });
    }

    std::vector<std::string> seen;

private:
    // The static_cast assumes that EventManager passes this handler only events registered under
    // type_index(T). The lambda captures this, so the handlers stay in the recorder's own
    // container.
    template <typename T, typename Describe> void listen(Describe describe) {
        handlers.add(EventManager::instance()->addHandler(
            std::type_index(typeid(T)),
            [this, describe](Event* event) { seen.push_back(describe(*static_cast<T*>(event))); },
            true));
    }

    EventHandlerContainer handlers;
};

// Every key event gets scancode F2 and repeat 1 whatever its sym. ShiftAUp still expects key 97,
// so the engine key has to come from the keycode, not the scancode, and repeat never appears in
// the text.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_SCANCODE_F2;
    event.key.keysym.mod = mod;
    event.key.repeat = 1;
    return event;
}

SDL_Event motion(Sint32 x, Sint32 y, Sint32 xrel, Sint32 yrel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    // A held left button in the motion state must not produce a button event: the Motion case
    // expects only the move line.
    event.motion.state = SDL_BUTTON_LMASK;
    return event;
}

SDL_Event button(Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    // A click count of 2 must still give one button event per SDL event.
    event.button.clicks = 2;
    return event;
}

SDL_Event wheel(Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    return event;
}

SDL_Event text(const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL_strlcpy always terminates inside the field and cuts longer text.
    SDL_strlcpy(event.text.text, typed, sizeof(event.text.text));
    return event;
}

// Text that fills the whole field, so that SDL leaves no terminator; the rest of the event
// holds more text, ended within it.
SDL_Event fullText() {
    SDL_Event event;
    // Every byte outside the text field is 'x' until the event's last byte. Reading on to a
    // terminator past the field would therefore add x's to the result.
    std::memset(&event, 'x', sizeof event);
    reinterpret_cast<char*>(&event)[sizeof event - 1] = '\0';
    event.type = SDL_TEXTINPUT;
    // Steps by two because é is two UTF-8 bytes. The expected sixteen é are exactly the field's 32
    // bytes, with nothing taken from beyond it.
    for (std::size_t i = 0; i < sizeof event.text.text; i += 2) {
        std::memcpy(event.text.text + i, "\xc3\xa9", 2); // é
    }
    return event;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// name becomes the gtest case name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct TranslationCase {
    const char* name;
    SDL_Event input;
    std::vector<std::string> expected;
};

class InputTranslatorTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(InputTranslatorTest, TranslatesOnePlatformEvent) {
    // The recorder has to exist before translate runs, or nothing would be recorded.
    EventRecorder recorder;
    InputTranslator::translate(GetParam().input);
    EXPECT_EQ(recorder.seen, GetParam().expected);
}

// An empty expected list means the SDL type must produce no engine event at all.
INSTANTIATE_TEST_SUITE_P(
    Table, InputTranslatorTest,
    ::testing::Values(
        TranslationCase{"F2Down", key(SDL_KEYDOWN, SDLK_F2, KMOD_NONE), {"key 1 1073741883 0"}},
        TranslationCase{"ShiftAUp", key(SDL_KEYUP, SDLK_a, KMOD_LSHIFT), {"key 0 97 1"}},
        TranslationCase{"Motion", motion(10, 20, -3, 4), {"move 10 20 -3 4"}},
        TranslationCase{"LeftDown", button(SDL_MOUSEBUTTONDOWN, 1, 5, 6), {"button 1 1 5 6"}},
        TranslationCase{"RightUp", button(SDL_MOUSEBUTTONUP, 3, 799, 599), {"button 0 3 799 599"}},
        TranslationCase{"WheelTowardsScreen", wheel(0, 2), {"wheel 0 2"}},
        TranslationCase{"WheelSideways", wheel(-1, 0), {"wheel -1 0"}},
        TranslationCase{"WindowEvent", ofType(SDL_WINDOWEVENT), {}},
        TranslationCase{"TextInput", text("é日п"), {"text é日п"}},
        TranslationCase{"TextFillingTheField", fullText(), {"text éééééééééééééééé"}},
        TranslationCase{"TextEditing", ofType(SDL_TEXTEDITING), {}},
        TranslationCase{"JoystickAxis", ofType(SDL_JOYAXISMOTION), {}},
        TranslationCase{"UserEvent", ofType(SDL_USEREVENT), {}}),
    [](const ::testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

// A quit must give one WindowClose and no input event, and it leaves Application::isRunning false.
TEST(InputTranslatorQuit, PlatformQuitGivesExactlyOneWindowCloseAndNoInputEvent) {
    EventRecorder recorder;
    InputTranslator::translate(ofType(SDL_QUIT));
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"close"});
    EXPECT_FALSE(Application::isRunning());
}

} // namespace
