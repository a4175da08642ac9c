#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Ombrix {

template <typename E> class HandlerManager;

/// One registration of a callable for one exact event class.
template <typename E> class Handler : public std::enable_shared_from_this<Handler<E>> {
public:
    using Callback = std::function<void(E*)>;

    Handler(std::type_index type, Callback callback, std::weak_ptr<HandlerManager<E>> manager,
            bool weak)
        : type(type), callback(std::move(callback)), manager(std::move(manager)), weak(weak) {}
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    /// Ends the registration; harmless when repeated or when the manager is gone.
    void remove() {
        const bool wasRegistered = registered;
        registered = false;
        if (wasRegistered) {
            if (auto owner = manager.lock()) {
                owner->detach(*this);
            }
        }
    }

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
};

/// Calls the handlers registered for an event's exact class: strong ones, then weak ones.
///
/// Handlers may add or end registrations and raise events while a dispatch walks a set:
/// entries are never erased from a set that is being walked. An ended registration is
/// skipped at once and swept out when the last walk of its set returns.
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

protected:
    /// How many entries the weak or strong set of `type` holds, ended and expired ones
    /// included; empty when that map has no entry for `type`.
    [[nodiscard]] std::optional<std::size_t> entryCount(std::type_index type, bool weak) const {
        return weak ? sizeOf(weakHandlers, type) : sizeOf(strongHandlers, type);
    }

private:
    friend class Handler<E>;

    using StrongSet = std::set<HandlerPtr>;
    using WeakSet = std::set<std::weak_ptr<Handler<E>>, std::owner_less<std::weak_ptr<Handler<E>>>>;

    template <typename Set> struct Slot {
        Set handlers;
        int walkers = 0;
        bool dirty = false;
    };

    // Counts a walk of one slot; the last walk to leave sweeps out ended registrations.
    template <typename Set> class Walk {
    public:
        explicit Walk(Slot<Set>& slot) : slot(slot) { ++slot.walkers; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (--slot.walkers == 0 && slot.dirty) {
                sweep(slot);
            }
        }

    private:
        Slot<Set>& slot;
    };

    static bool ended(const HandlerPtr& handler) { return !handler->registered; }
    static bool ended(const std::weak_ptr<Handler<E>>& entry) {
        const auto handler = entry.lock();
        return !handler || !handler->registered;
    }

    // Dropping an ended handler may destroy its callable, whose captures may end, add or raise
    // anything, this set included. So ended entries are only moved out while walking (node by
    // node, which allocates nothing) and destroyed once the walk is over.
    template <typename Set> static void sweep(Slot<Set>& slot) {
        slot.dirty = false;
        Set swept;
        for (auto it = slot.handlers.begin(); it != slot.handlers.end();) {
            const auto current = it++;
            if (ended(*current)) {
                swept.insert(slot.handlers.extract(current));
            }
        }
    }

    struct Slots {
        Slot<StrongSet>* strong = nullptr;
        Slot<WeakSet>* weak = nullptr;
    };

    // The entries of one class, null where it has none. Entries are never erased, so their
    // addresses stay valid; the last class looked up is remembered because events come in runs
    // of one class (mouse motion, key repeat) and type names compare character by character.
    Slots slotsOf(const std::type_info& type) {
        if (&type != cachedType) {
            const std::type_index key(type);
            const auto strong = strongHandlers.find(key);
            const auto weak = weakHandlers.find(key);
            cachedSlots.strong = strong == strongHandlers.end() ? nullptr : &strong->second;
            cachedSlots.weak = weak == weakHandlers.end() ? nullptr : &weak->second;
            cachedType = &type;
        }
        return cachedSlots;
    }

    void detach(Handler<E>& handler);

    template <typename Map>
    static std::optional<std::size_t> sizeOf(const Map& map, std::type_index type) {
        const auto found = map.find(type);
        if (found == map.end()) {
            return std::nullopt;
        }
        return found->second.handlers.size();
    }

    std::map<std::type_index, Slot<StrongSet>> strongHandlers;
    std::map<std::type_index, Slot<WeakSet>> weakHandlers;
    const std::type_info* cachedType = nullptr;
    Slots cachedSlots;
};

template <typename E> void HandlerManager<E>::dispatch(E* event) {
    const std::type_info& type = typeid(*event);

    if (auto* found = slotsOf(type).strong) {
        auto& slot = *found;
        Walk<StrongSet> walk(slot);
        for (auto it = slot.handlers.begin(); it != slot.handlers.end(); ++it) {
            const HandlerPtr handler = *it;
            if (handler->registered) {
                handler->callback(event);
            }
        }
    }

    // Looked up again: a strong handler may have made the first weak entry of this class.
    if (auto* found = slotsOf(type).weak) {
        auto& slot = *found;
        Walk<WeakSet> walk(slot);
        for (auto it = slot.handlers.begin(); it != slot.handlers.end();) {
            const HandlerPtr handler = it->lock();
            if (!handler) {
                if (slot.walkers == 1) {
                    it = slot.handlers.erase(it);
                } else {
                    slot.dirty = true;
                    ++it;
                }
                continue;
            }
            if (handler->registered) {
                handler->callback(event);
            }
            ++it;
        }
    }
}

template <typename E>
typename HandlerManager<E>::HandlerPtr
HandlerManager<E>::addHandler(std::type_index type, typename Handler<E>::Callback callback,
                              bool weak) {
    auto handler =
        std::make_shared<Handler<E>>(type, std::move(callback), this->weak_from_this(), weak);
    cachedType = nullptr; // the insertion below may create an entry
    if (weak) {
        weakHandlers[type].handlers.insert(handler);
    } else {
        strongHandlers[type].handlers.insert(handler);
    }
    return handler;
}

template <typename E> void HandlerManager<E>::detach(Handler<E>& handler) {
    if (handler.weak) {
        auto found = weakHandlers.find(handler.type);
        if (found == weakHandlers.end()) {
            return;
        }
        auto& slot = found->second;
        if (slot.walkers > 0) {
            slot.dirty = true;
        } else {
            slot.handlers.erase(handler.weak_from_this());
        }
        return;
    }
    auto found = strongHandlers.find(handler.type);
    if (found == strongHandlers.end()) {
        return;
    }
    auto& slot = found->second;
    if (slot.walkers > 0) {
        slot.dirty = true;
    } else {
        slot.handlers.erase(handler.shared_from_this());
    }
}

/// Keeps a listener's handlers and ends their registrations when it is destroyed.
template <typename E> class HandlerContainer {
public:
    HandlerContainer() = default;
    HandlerContainer(const HandlerContainer&) = delete;
    HandlerContainer& operator=(const HandlerContainer&) = delete;

    virtual ~HandlerContainer() {
        for (const auto& handler : handlers) {
            const auto keep = handler;
            keep->remove();
        }
        handlers.clear();
    }

    /// Keeps `handler`; adding the same handler twice keeps it once.
    void add(std::shared_ptr<Handler<E>> handler) { handlers.insert(std::move(handler)); }

private:
    std::set<std::shared_ptr<Handler<E>>> handlers;
};

} // namespace Ombrix
