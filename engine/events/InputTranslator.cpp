/*
 * Maps each SDL event to an engine event and dispatches it at once through the shared event
 * manager. Game-controller events go through the gamepad registry, which decides whether a pad is
 * new, gone or known and whether an axis changed enough to announce. A quit event ends the
 * application instead.
 */
#include "engine/events/InputTranslator.hpp"

#include "engine/input/GamepadRegistry.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace Ombrix {
namespace {

// The event lives on the stack, so the pointer handlers receive is valid only during this
// dispatch.
template <typename T, typename... Args> void raise(Args... args) {
    T event(args...);
    EventManager::instance()->dispatch(&event);
}

// SDL's text fields are arrays it may fill to the last byte, with no terminator then.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    // find stops at the first NUL or at the end of the array, so a field filled to the last byte
    // still gives N characters.
    return std::string(field, std::find(field, field + N, '\0'));
}

// Pads come and go through the game-controller events; the joystick events of the same
// devices are left alone.
void translateGamepad(const SDL_Event& event) {
    detail::GamepadRegistry& pads = detail::GamepadRegistry::instance();
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // connect gives nothing for a pad already open or one that fails to open, so a repeated
        // announcement raises no second connect event.
        if (const auto pad = pads.connect(event.cdevice.which)) {
            raise<GamepadConnectEvent>(pad->first, pad->second);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Only a pad that was open raises a disconnect event.
        if (pads.disconnect(event.cdevice.which)) {
            raise<GamepadDisconnectEvent>(event.cdevice.which);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Newer pads' extra buttons (paddles, touchpad) have no engine name.
        if (pads.find(event.cbutton.which) != nullptr &&
            event.cbutton.button <= static_cast<Uint8>(GamepadButton::DpadRight)) {
            raise<GamepadButtonEvent>(event.type == SDL_CONTROLLERBUTTONDOWN, event.cbutton.which,
                                      static_cast<GamepadButton>(event.cbutton.button));
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Axes past the right trigger have no engine name and are dropped; axisChange gives
        // nothing when the shaped value equals the last one announced, so motion inside the dead
        // zone raises nothing.
        if (event.caxis.axis <= static_cast<Uint8>(GamepadAxis::RightTrigger)) {
            const auto axis = static_cast<GamepadAxis>(event.caxis.axis);
            if (const auto value = pads.axisChange(event.caxis.which, axis, event.caxis.value)) {
                raise<GamepadAxisEvent>(event.caxis.which, axis, *value);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

void InputTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Application::quit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        raise<KeyboardEvent>(event.type == SDL_KEYDOWN, event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_MOUSEMOTION:
        raise<MouseMoveEvent>(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        raise<MouseButtonEvent>(event.type == SDL_MOUSEBUTTONDOWN, event.button.button,
                                event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL:
        raise<MouseWheelEvent>(event.wheel.x, event.wheel.y);
        break;
    case SDL_TEXTINPUT:
        raise<TextInputEvent>(fieldText(event.text.text));
        break;
    default:
        translateGamepad(event);
        break;
    }
}

} // namespace Ombrix
