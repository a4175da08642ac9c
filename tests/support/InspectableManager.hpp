#pragma once

#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/HandlerManager.hpp>

#include <cstddef>
#include <optional>
#include <typeindex>

namespace OmbrixTest {

/// An event registry that shows the tests what it holds, ended and expired entries included.
class InspectableManager : public Ombrix::HandlerManager<Ombrix::Event> {
public:
    using HandlerManager::entryCount;

    /// The same of any registry, the process's EventManager included, which no test can
    /// create as this class: a pointer to the member, named through this class, may be
    /// applied to any HandlerManager.
    [[nodiscard]] static std::optional<std::size_t> entryCountOf(const HandlerManager& manager,
                                                                 std::type_index type, bool weak) {
        return (manager.*(&InspectableManager::entryCount))(type, weak);
    }
};

} // namespace OmbrixTest
