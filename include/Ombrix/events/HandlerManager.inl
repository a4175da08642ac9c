// The template bodies of HandlerManager.hpp, which includes this file at its end.

namespace Ombrix {

template <typename E>
Handler<E>::Handler(std::type_index type, Callback callback,
                    std::weak_ptr<HandlerManager<E>> manager, bool weak)
    : type(type), callback(std::move(callback)), manager(std::move(manager)), weak(weak) {}

template <typename E> void Handler<E>::remove() {
    const bool wasRegistered = registered;
    registered = false;
    if (wasRegistered) {
        if (auto owner = manager.lock()) {
            owner->detach(*this);
        }
    }
}

// Counts a walk of one slot; the last walk to leave sweeps out ended registrations.
template <typename E> template <typename Set> class HandlerManager<E>::Walk {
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

template <typename E> void HandlerManager<E>::dispatch(E* event) {
    const std::type_info& type = typeid(*event);
    // Handlers registered from now on, by this dispatch's handlers or by nested dispatches,
    // have a `since` of at least this one's number.
    const std::uint64_t number = ++dispatches;
    const auto callable = [number](const Handler<E>& handler) {
        return handler.registered && handler.since < number;
    };

    if (auto* found = slotsOf(type).strong) {
        auto& slot = *found;
        Walk<StrongSet> walk(slot);
        for (auto it = slot.handlers.begin(); it != slot.handlers.end(); ++it) {
            const HandlerPtr handler = *it;
            if (callable(*handler)) {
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
            if (callable(*handler)) {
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
    handler->since = dispatches;
    cachedType = nullptr; // the insertion below may create an entry
    if (weak) {
        weakHandlers[type].handlers.insert(handler);
    } else {
        strongHandlers[type].handlers.insert(handler);
    }
    return handler;
}

template <typename E>
template <typename T, typename F>
Subscription HandlerManager<E>::on(F&& callback) {
    // Weak: the subscription is the one owner, so the registration cannot outlive it.
    return Subscription(
        addHandler(std::type_index(typeid(T)), wrap<T>(std::forward<F>(callback)), true));
}

template <typename E>
template <typename T, typename F>
typename HandlerManager<E>::HandlerPtr HandlerManager<E>::on(F&& callback, Registration mode) {
    return addHandler(std::type_index(typeid(T)), wrap<T>(std::forward<F>(callback)),
                      mode == Registration::Weak);
}

template <typename E>
template <typename T, typename F>
typename Handler<E>::Callback HandlerManager<E>::wrap(F&& callback) {
    static_assert(std::is_base_of_v<E, T> && !std::is_same_v<E, std::remove_cv_t<T>>,
                  "on<T>: T must be an event class derived from the event base (handlers for "
                  "the base itself are never called)");
    static_assert(std::is_invocable_v<std::decay_t<F>&, T&>,
                  "on<T>: the callback must take a T& or a const T&");
    static_assert(std::is_copy_constructible_v<std::decay_t<F>>,
                  "on<T>: the callback must be copyable, as std::function keeps it");
    return [callback = std::forward<F>(callback)](E* event) mutable {
        // Routing is by exact class, so the event is a T.
        callback(static_cast<T&>(*event));
    };
}

template <typename E>
std::optional<std::size_t> HandlerManager<E>::entryCount(std::type_index type, bool weak) const {
    return weak ? sizeOf(weakHandlers, type) : sizeOf(strongHandlers, type);
}

template <typename E> bool HandlerManager<E>::ended(const HandlerPtr& handler) {
    return !handler->registered;
}

template <typename E> bool HandlerManager<E>::ended(const std::weak_ptr<Handler<E>>& entry) {
    const auto handler = entry.lock();
    return !handler || !handler->registered;
}

// Dropping an ended handler may destroy its callable, whose captures may end, add or raise
// anything, this set included. So ended entries are only moved out while walking (node by
// node, which allocates nothing) and destroyed once the walk is over.
template <typename E> template <typename Set> void HandlerManager<E>::sweep(Slot<Set>& slot) {
    slot.dirty = false;
    Set swept;
    for (auto it = slot.handlers.begin(); it != slot.handlers.end();) {
        const auto current = it++;
        if (ended(*current)) {
            swept.insert(slot.handlers.extract(current));
        }
    }
}

// The entries of one class, null where it has none. Entries are never erased, so their
// addresses stay valid; the last class looked up is remembered because events come in runs
// of one class (mouse motion, key repeat) and type names compare character by character.
template <typename E>
typename HandlerManager<E>::Slots HandlerManager<E>::slotsOf(const std::type_info& type) {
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

template <typename E> void HandlerManager<E>::detach(Handler<E>& handler) {
    if (handler.weak) {
        detachFrom(weakHandlers, handler.type, handler.weak_from_this());
    } else {
        detachFrom(strongHandlers, handler.type, handler.shared_from_this());
    }
}

// Erases `entry` from its set at once, or marks the set for the sweep while a walk is in it.
// The caller's `entry` keeps the handler alive until the erase has returned.
template <typename E>
template <typename Map, typename Entry>
void HandlerManager<E>::detachFrom(Map& map, std::type_index type, const Entry& entry) {
    const auto found = map.find(type);
    if (found == map.end()) {
        return;
    }
    auto& slot = found->second;
    if (slot.walkers > 0) {
        slot.dirty = true;
    } else {
        slot.handlers.erase(entry);
    }
}

template <typename E>
template <typename Map>
std::optional<std::size_t> HandlerManager<E>::sizeOf(const Map& map, std::type_index type) {
    const auto found = map.find(type);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second.handlers.size();
}

template <typename E> HandlerContainer<E>::~HandlerContainer() {
    for (const auto& handler : handlers) {
        const auto keep = handler;
        keep->remove();
    }
    handlers.clear();
}

} // namespace Ombrix
