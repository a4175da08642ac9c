#pragma once

#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/HandlerManager.hpp>

namespace Ombrix {

/// A listener's member that ends its registrations when the listener goes.
class EventHandlerContainer : public HandlerContainer<Event> {};

} // namespace Ombrix
