/*
 * Hands out one process-wide event manager, created on the first call.
 */
#include <Ombrix/events/EventManager.hpp>

namespace Ombrix {

const std::shared_ptr<EventManager>& EventManager::instance() {
    static const std::shared_ptr<EventManager> manager = std::make_shared<EventManager>();
    return manager;
}

} // namespace Ombrix
