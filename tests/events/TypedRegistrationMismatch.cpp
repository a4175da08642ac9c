// Must not compile: a callback for one event class registered for another. Before the typed
// registration this was a silent static_cast to the wrong class. Built only by the test that
// expects the compiler to refuse it.

#include <Ombrix/events/EventManager.hpp>

void registerForTheWrongClass() {
    Ombrix::EventManager::instance()->on<Ombrix::MouseMoveEvent>(
        [](const Ombrix::MouseButtonEvent&) {});
}
