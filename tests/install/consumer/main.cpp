#include "engine/core/Application.hpp"
#include "engine/events/EventManager.hpp"

#include <typeindex>

// Links against the installed engine and exercises it without opening a window.
int main() {
    int resizes = 0;
    Ombrix::EventManager::instance()->addHandler(
        std::type_index(typeid(Ombrix::WindowResize)), [&resizes](Ombrix::Event*) { ++resizes; },
        false);
    Ombrix::Application::setWindowSize(640, 480);
    const bool ok = resizes == 1 && Ombrix::Application::getWidth() == 640;
    return ok ? 0 : 1;
}
