#pragma once

#include <Ombrix/events/Subscription.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Ombrix {

template <typename E> class HandlerManager;

/// How a registration is held: by the manager for good (Strong), or only as long as somebody
/// keeps the returned handler (Weak).
enum class Registration { Strong, Weak };

/// One registration of a callable for one exact event class.
template <typename E> class Handler : public std::enable_shared_from_this<Handler<E>> {
public:
    using Callback = std::function<void(E*)>;

    Handler(std::type_index type, Callback callback, std::weak_ptr<HandlerManager<E>> manager,
            bool weak);
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    /// Ends the registration; harmless when repeated or when the manager is gone.
    void remove();

    [[nodiscard]] bool isRegistered() const { return registered; }
    [[nodiscard]] bool isWeak() const { return weak; }
    [[nodiscard]] std::type_index getType() const { return type; }

private:
    friend class HandlerManager<E>;

    std::type_index type;
    Callback callback;
    std::weak_ptr<HandlerManager<E>> manager;
    bool registered = true;
    bool weak;
    // How many dispatches of its manager had begun when it was registered: a dispatch calls
    // only handlers registered before it began.
    std::uint64_t since = 0;
};

/// Calls the handlers registered for an event's exact class: strong ones, then weak ones.
///
/// Handlers may add or end registrations and raise events while a dispatch walks a set:
/// entries are never erased from a set that is being walked. An ended registration is
/// skipped at once and swept out when the last walk of its set returns. A registration made
/// during a dispatch is called from the next dispatch on, so that a handler that registers
/// again for its own class is called once per event.
template <typename E>
class HandlerManager : public std::enable_shared_from_this<HandlerManager<E>> {
public:
    using HandlerPtr = std::shared_ptr<Handler<E>>;

    HandlerManager() = default;
    HandlerManager(const HandlerManager&) = delete;
    HandlerManager& operator=(const HandlerManager&) = delete;
    virtual ~HandlerManager() = default;

    /// Calls every live handler registered for the exact class of `*event`.
    virtual void dispatch(E* event);

    /// Registers `callback` for the class `type`; a weak registration lasts only as long as
    /// somebody keeps the returned handler.
    virtual HandlerPtr addHandler(std::type_index type, typename Handler<E>::Callback callback,
                                  bool weak);

    /// Registers `callback`, taking a T& (or const T&), for the class T for as long as the
    /// returned subscription is kept:
    ///     clicks = manager->on<MouseButtonEvent>([this](const MouseButtonEvent& click) {...});
    /// A T that is not a class derived from E, or a callback for another class, does not
    /// compile.
    template <typename T, typename F> [[nodiscard]] Subscription on(F&& callback);
    /// The same held as `mode` says: Strong for good, by the manager, or Weak as long as
    /// somebody keeps the returned handler (a container, for instance).
    template <typename T, typename F> [[nodiscard]] HandlerPtr on(F&& callback, Registration mode);

protected:
    /// How many entries the weak or strong set of `type` holds, ended and expired ones
    /// included; empty when that map has no entry for `type`.
    [[nodiscard]] std::optional<std::size_t> entryCount(std::type_index type, bool weak) const;

private:
    friend class Handler<E>;

    template <typename T, typename F> static typename Handler<E>::Callback wrap(F&& callback);

    using StrongSet = std::set<HandlerPtr>;
    using WeakSet = std::set<std::weak_ptr<Handler<E>>, std::owner_less<std::weak_ptr<Handler<E>>>>;

    template <typename Set> struct Slot {
        Set handlers;
        int walkers = 0;
        bool dirty = false;
    };
    template <typename Set> class Walk;

    struct Slots {
        Slot<StrongSet>* strong = nullptr;
        Slot<WeakSet>* weak = nullptr;
    };

    static bool ended(const HandlerPtr& handler);
    static bool ended(const std::weak_ptr<Handler<E>>& entry);
    template <typename Set> static void sweep(Slot<Set>& slot);
    Slots slotsOf(const std::type_info& type);
    void detach(Handler<E>& handler);
    template <typename Map, typename Entry>
    static void detachFrom(Map& map, std::type_index type, const Entry& entry);
    template <typename Map>
    static std::optional<std::size_t> sizeOf(const Map& map, std::type_index type);

    std::map<std::type_index, Slot<StrongSet>> strongHandlers;
    std::map<std::type_index, Slot<WeakSet>> weakHandlers;
    std::uint64_t dispatches = 0;
    const std::type_info* cachedType = nullptr;
    Slots cachedSlots;
};

/// Keeps a listener's handlers and ends their registrations when it is destroyed.
template <typename E> class HandlerContainer {
public:
    HandlerContainer() = default;
    HandlerContainer(const HandlerContainer&) = delete;
    HandlerContainer& operator=(const HandlerContainer&) = delete;
    virtual ~HandlerContainer();

    /// Keeps `handler`; adding the same handler twice keeps it once.
    void add(std::shared_ptr<Handler<E>> handler) { handlers.insert(std::move(handler)); }

private:
    std::set<std::shared_ptr<Handler<E>>> handlers;
};

} // namespace Ombrix

#include <Ombrix/events/HandlerManager.inl>
