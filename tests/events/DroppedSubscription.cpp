// Must not compile quietly: a subscription dropped at once ends its registration at once, so its
// callback would never be called. Built only by the test that expects the compiler's warning.

#include <Ombrix/events/EventManager.hpp>

void subscribeAndDropIt() {
    Ombrix::EventManager::instance()->on<Ombrix::MouseMoveEvent>(
        [](const Ombrix::MouseMoveEvent&) {});
}
