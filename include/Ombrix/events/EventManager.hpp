#pragma once

#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/HandlerManager.hpp>

#include <memory>

namespace Ombrix {

/// The process-wide event router.
class EventManager : public HandlerManager<Event> {
public:
    /// The one manager of the process, created by the first call. A reference, so that the
    /// usual `instance()->dispatch(...)` costs no reference-count traffic; copy it to keep it.
    static const std::shared_ptr<EventManager>& instance();
};

using EventHandler = Handler<Event>;

} // namespace Ombrix
