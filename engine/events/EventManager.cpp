#include "engine/events/EventManager.hpp"

namespace Ombrix {

std::shared_ptr<EventManager> EventManager::instance() {
    static std::shared_ptr<EventManager> manager = std::make_shared<EventManager>();
    return manager;
}

} // namespace Ombrix
