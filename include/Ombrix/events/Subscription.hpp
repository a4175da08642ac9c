#pragma once

#include <memory>
#include <utility>

namespace Ombrix {

template <typename E> class Handler;

/// A registration that lasts as long as this handle, as the scoped connections of EnTT and
/// Boost.Signals2 do: moving it hands the registration on; destroying or resetting it ends the
/// registration, after which the callback is never called again. A state keeps its
/// subscriptions as members, so that they end with it.
class Subscription {
public:
    /// Holds nothing.
    Subscription() = default;
    /// Holds `handler`'s registration.
    template <typename E>
    explicit Subscription(std::shared_ptr<Handler<E>> handler)
        : handler(std::move(handler)), end(&endHandler<E>), registered(&isRegistered<E>) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { take(other); }
    /// Ends the registration held so far, then takes `other`'s.
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    /// Ends the registration now; harmless when repeated or when the manager is gone.
    void reset() {
        if (handler) {
            // Moved out first: the callback's captures may own this very handle.
            const std::shared_ptr<void> ending = std::move(handler);
            end(ending.get());
        }
    }
    /// True from the registration until a reset, a move or the destruction of this handle.
    [[nodiscard]] bool isActive() const { return handler && registered(handler.get()); }

private:
    template <typename E> static void endHandler(void* handler) {
        static_cast<Handler<E>*>(handler)->remove();
    }
    template <typename E> static bool isRegistered(const void* handler) {
        return static_cast<const Handler<E>*>(handler)->isRegistered();
    }
    void take(Subscription& other) {
        handler = std::move(other.handler);
        end = other.end;
        registered = other.registered;
    }

    std::shared_ptr<void> handler;
    void (*end)(void*) = nullptr;
    bool (*registered)(const void*) = nullptr;
};

} // namespace Ombrix
