#include "engine/events/InputTranslator.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <SDL.h>

#include <string>

namespace Ombrix {
namespace {

template <typename T, typename... Args> void raise(Args... args) {
    T event(args...);
    EventManager::instance()->dispatch(&event);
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
        raise<TextInputEvent>(std::string(event.text.text));
        break;
    default:
        break;
    }
}

} // namespace Ombrix
