/*
 * Checks the event registry through a subclass that also reports, per event class and per mode
 * (strong or weak), how many entries it holds, with no value when that mode's set for the class
 * was never made. Each fixture test gets its own manager and a `calls` log; `record` registers a
 * handler that appends a name to the log. Registration is tested by raw handler (`addHandler`), by
 * typed `on<T>` with a mode, which returns a handler, and by `on<T>` without one, which returns a
 * `Subscription` kept in the weak set. Later tests call back into the manager from inside a
 * dispatch, and a parameterised test changes the registry from a callable's destructor.
 */
#include "support/AllocationCounter.hpp"
#include "support/InspectableManager.hpp"

#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

namespace {

using namespace Ombrix;

using Manager = OmbrixTest::InspectableManager;

// The registry keys on the exact dynamic class, so a handler for `Event` is not reached by a
// derived event.
template <typename T> std::type_index typeOf() {
    return std::type_index(typeid(T));
}

class EventManagerTest : public ::testing::Test {
protected:
    // Held by shared pointer so that tests can drop it while handlers, containers or subscriptions
    // still point at it.
    std::shared_ptr<Manager> manager = std::make_shared<Manager>();
    std::vector<std::string> calls;

    // A weak registration lasts only while the returned pointer or a copy of it is held. The
    // registry itself keeps a strong one, so dropping the result of a strong `record` leaves it
    // registered.
    Manager::HandlerPtr record(std::type_index type, const std::string& name, bool weak) {
        return manager->addHandler(
            type, [this, name](Event*) { calls.push_back(name); }, weak);
    }

    // Takes the event by value so that a temporary can be raised; the manager gets the address of
    // this local copy.
    template <typename T> void raise(T event) { manager->dispatch(&event); }
};

// Neither the `Event` handlers nor the button handler hear a move, wheel or close event. A class
// dispatched with no handlers gets no entry in either mode, as the wheel checks show.
TEST_F(EventManagerTest, RoutesByExactClassOnly) {
    const auto button = record(typeOf<MouseButtonEvent>(), "button", false);
    const auto base = record(typeOf<Event>(), "base", false);
    const auto weakBase = record(typeOf<Event>(), "weak base", true);

    raise(MouseMoveEvent(1, 2, 3, 4));
    raise(MouseWheelEvent(0, 1));
    raise(WindowClose());
    EXPECT_TRUE(calls.empty());
    for (const bool weak : {false, true}) {
        EXPECT_EQ(manager->entryCount(typeOf<MouseWheelEvent>(), weak), std::nullopt);
    }

    raise(MouseButtonEvent(false, 1, 5, 6));
    EXPECT_EQ(calls, std::vector<std::string>{"button"});
}

TEST_F(EventManagerTest, HandlerReceivesTheEventItself) {
    std::optional<int> seenKey;
    const auto handler = manager->addHandler(
        typeOf<KeyboardEvent>(),
        [&seenKey](Event* event) { seenKey = static_cast<KeyboardEvent*>(event)->key; }, false);
    // The handler casts the `Event*` back to the class it registered for and reads the key the
    // event was built with.
    raise(KeyboardEvent(true, 1073741883, 0));
    EXPECT_EQ(seenKey, 1073741883);
}

// Registrations alternate weak and strong, yet the dispatch calls all eight strong handlers and
// then all eight weak ones. `kept` keeps the weak ones alive.
TEST_F(EventManagerTest, StrongHandlersRunBeforeWeakOnes) {
    std::vector<Manager::HandlerPtr> kept;
    for (int i = 0; i < 8; ++i) {
        kept.push_back(record(typeOf<KeyboardEvent>(), "weak", true));
        kept.push_back(record(typeOf<KeyboardEvent>(), "strong", false));
    }
    raise(KeyboardEvent(true, 0, 0));
    ASSERT_EQ(calls.size(), 16u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], i < 8 ? "strong" : "weak") << "call " << i;
    }
}

// Each `addHandler` makes a distinct handler even for the same callable, so there is no
// deduplication and the callable runs once per registration.
TEST_F(EventManagerTest, SameCallableRegisteredTwiceRunsTwice) {
    int count = 0;
    auto callback = [&count](Event*) { ++count; };
    const auto first = manager->addHandler(typeOf<WindowResize>(), callback, false);
    const auto second = manager->addHandler(typeOf<WindowResize>(), callback, false);
    EXPECT_NE(first, second);
    raise(WindowResize(800, 600));
    EXPECT_EQ(count, 2);
}

TEST_F(EventManagerTest, StrongRegistrationOutlivesTheReturnedHandler) {
    record(typeOf<WindowClose>(), "strong", false);
    record(typeOf<WindowClose>(), "weak", true);
    raise(WindowClose());
    EXPECT_EQ(calls, std::vector<std::string>{"strong"});
}

// Erasure is lazy: the expired weak entry stays until a dispatch of its own class sweeps it. The
// set then stays in place, empty, so the count is 0 rather than no value.
TEST_F(EventManagerTest, ExpiredWeakEntryIsErasedByTheNextDispatchOfItsClass) {
    const auto wheel = typeOf<MouseWheelEvent>();
    auto handler = record(wheel, "weak", true);
    handler.reset();
    EXPECT_EQ(manager->entryCount(wheel, true), 1u);

    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(manager->entryCount(wheel, true), 1u) << "erased by another class's dispatch";
    raise(MouseWheelEvent(0, 1));
    EXPECT_EQ(manager->entryCount(wheel, true), 0u);
    raise(MouseWheelEvent(0, 1));
    EXPECT_EQ(manager->entryCount(wheel, true), 0u) << "the emptied entry stays";
    EXPECT_TRUE(calls.empty());
}

// The same handler added twice to a container is still one registration, so the first dispatch
// makes two calls (weak and strong). Destroying the container ends both registrations and empties
// both sets, though `stillHeld` keeps the weak handler object alive.
TEST_F(EventManagerTest, DestroyedContainerEndsItsRegistrationsEvenIfAHandlerIsStillHeld) {
    Manager::HandlerPtr stillHeld;
    {
        EventHandlerContainer container;
        stillHeld = record(typeOf<MouseMoveEvent>(), "weak", true);
        container.add(stillHeld);
        container.add(stillHeld);
        container.add(record(typeOf<MouseMoveEvent>(), "strong", false));
        raise(MouseMoveEvent(0, 0, 0, 0));
        EXPECT_EQ(calls.size(), 2u);
    }
    EXPECT_EQ(manager->entryCount(typeOf<MouseMoveEvent>(), false), 0u);
    EXPECT_EQ(manager->entryCount(typeOf<MouseMoveEvent>(), true), 0u);
    calls.clear();
    raise(MouseMoveEvent(0, 0, 0, 0));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(stillHeld->isRegistered());
}

// `remove` can be called again after the registration has ended, and also after the manager has
// been destroyed; a weak handler then reports itself unregistered.
TEST_F(EventManagerTest, RemoveIsHarmlessWhenRepeatedOrWhenTheManagerIsGone) {
    const auto strong = record(typeOf<KeyboardEvent>(), "strong", false);
    const auto weak = record(typeOf<KeyboardEvent>(), "weak", true);
    strong->remove();
    strong->remove();
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(calls, std::vector<std::string>{"weak"});

    manager.reset();
    weak->remove();
    weak->remove();
    EXPECT_FALSE(weak->isRegistered());
}

// The manager is dropped before the container; the test passes by reaching the end without a
// crash.
TEST_F(EventManagerTest, ContainerOutlivingTheManagerEndsQuietly) {
    auto container = std::make_unique<EventHandlerContainer>();
    container->add(record(typeOf<KeyboardEvent>(), "weak", true));
    container->add(record(typeOf<KeyboardEvent>(), "strong", false));
    manager.reset();
    container.reset();
    SUCCEED();
}

// Listeners owned by other listeners' callables, as a state may hold a sub-state: ending the
// outermost container releases callables that end the next container in turn, and so on.
TEST_F(EventManagerTest, ContainersReleasedInACascadeEndEveryRegistration) {
    // Each container's two callables capture the previous `outer`. Resetting the last container
    // therefore destroys its callables, which releases the next container, and so on down ten
    // levels, ending all 20 registrations.
    const auto type = typeOf<KeyboardEvent>();
    std::shared_ptr<EventHandlerContainer> outer;
    for (int i = 0; i < 10; ++i) {
        auto container = std::make_shared<EventHandlerContainer>();
        for (const bool weak : {false, true}) {
            container->add(manager->addHandler(
                type, [this, owned = outer](Event*) { calls.push_back("chained"); }, weak));
        }
        outer = std::move(container);
    }
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(calls.size(), 20u);

    outer.reset();
    EXPECT_EQ(manager->entryCount(type, false), 0u);
    EXPECT_EQ(manager->entryCount(type, true), 0u);
    calls.clear();
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_TRUE(calls.empty());
}

// The first dispatch runs before the counter starts, so that any setup done for the class on its
// first dispatch is not counted.
TEST_F(EventManagerTest, DispatchAllocatesNothing) {
    std::vector<Manager::HandlerPtr> kept;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(manager->addHandler(
            typeOf<KeyboardEvent>(), [&count](Event*) { ++count; }, i % 2 == 0));
    }
    KeyboardEvent event(true, 0, 0);
    manager->dispatch(&event);

    // Handlers that end themselves: the dispatch that calls them sweeps them out too.
    std::vector<std::weak_ptr<EventHandler>> selfEnding(8);
    int ended = 0;
    for (std::size_t i = 0; i < selfEnding.size(); ++i) {
        // Alternately weak (even `i`) and strong. Each one removes itself through `selfEnding`
        // when called; the lock succeeds because the handler is alive while it runs.
        auto handler = manager->addHandler(
            typeOf<KeyboardEvent>(),
            [&selfEnding, &ended, i](Event*) {
                ++ended;
                selfEnding[i].lock()->remove();
            },
            i % 2 == 0);
        selfEnding[i] = handler;
        if (handler->isWeak()) {
            kept.push_back(std::move(handler)); // strong ones are left to the registry alone
        }
    }

    // Counts allocations only while it exists: 100 dispatches, which include ending and sweeping
    // the eight self-ending handlers.
    OmbrixTest::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        manager->dispatch(&event);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // Four lasting handlers over 101 dispatches give 404 calls. Each self-ending handler runs
    // once, and of the strong entries only the two lasting ones (odd `i`) remain.
    EXPECT_EQ(count, 404);
    EXPECT_EQ(ended, 8);
    EXPECT_EQ(manager->entryCount(typeOf<KeyboardEvent>(), false), 2u);
}

// One pass uses a strong first registration on keyboard events, the other a weak one on wheel
// events. Each pass raises the class before it has any handler, registers, and raises it again.
TEST_F(EventManagerTest, ClassDispatchedBeforeItHadHandlersReachesTheOnesAddedLater) {
    for (const bool weak : {false, true}) {
        SCOPED_TRACE(weak ? "weak" : "strong");
        calls.clear();
        const auto type = weak ? typeOf<MouseWheelEvent>() : typeOf<KeyboardEvent>();
        const auto raiseIt = [&] {
            weak ? raise(MouseWheelEvent(0, 1)) : raise(KeyboardEvent(true, 0, 0));
        };
        raiseIt();
        const auto first = record(type, "first", weak);
        raiseIt();
        EXPECT_EQ(calls, std::vector<std::string>{"first"});

        // Another class in between, then a second registration of this one.
        raise(WindowClose());
        // The second registration is in the other mode, so it creates that mode's set for a class
        // that has already been dispatched; both handlers must be reached.
        const auto second = record(type, "second", !weak);
        calls.clear();
        raiseIt();
        EXPECT_EQ(calls.size(), 2u);
    }
}

// `on<T>` without a mode hands the callable a reference to the very object that was dispatched,
// shown by comparing addresses; a move event does not reach it.
TEST_F(EventManagerTest, TypedRegistrationRoutesByExactClassAndPassesTheEventItself) {
    std::vector<const MouseButtonEvent*> seen;
    const Subscription subscription = manager->on<MouseButtonEvent>(
        [&seen](const MouseButtonEvent& click) { seen.push_back(&click); });
    EXPECT_TRUE(subscription.isActive());

    raise(MouseMoveEvent(5, 6, 0, 0));
    MouseButtonEvent click(false, 1, 5, 6);
    manager->dispatch(&click);
    EXPECT_EQ(seen, std::vector<const MouseButtonEvent*>{&click});
}

// With an explicit mode, `on<T>` returns a handler pointer. Dropping the weak one ends its
// registration after one call; the strong one is called twice.
TEST_F(EventManagerTest, TypedRegistrationWithAModeIsHeldAsAsked) {
    int strongCalls = 0;
    int weakCalls = 0;
    const auto strong = manager->on<KeyboardEvent>(
        [&strongCalls](KeyboardEvent&) { ++strongCalls; }, Registration::Strong);
    auto weak = manager->on<KeyboardEvent>([&weakCalls](KeyboardEvent&) { ++weakCalls; },
                                           Registration::Weak);
    EXPECT_FALSE(strong->isWeak());
    EXPECT_TRUE(weak->isWeak());
    raise(KeyboardEvent(true, 0, 0));
    weak.reset();
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(strongCalls, 2);
    EXPECT_EQ(weakCalls, 1);
}

// A listener as a game state is: it subscribes with itself captured and keeps the handle.
struct Listener {
    // The callable captures `this`, and the subscription is a member. Destroying the listener
    // therefore ends the registration along with the object the callable writes to.
    explicit Listener(Manager& manager, int& calls)
        : clicks(manager.on<MouseButtonEvent>([this, &calls](const MouseButtonEvent&) {
              ++calls;
              ++own;
          })) {}

    int own = 0;
    Subscription clicks;
};

// Each ending is checked with a dispatch after it: no further call, and no weak entry left for
// button events. Moving in a subscription for `WindowClose` ends the old registration and adds
// nothing for button events.
TEST_F(EventManagerTest, SubscriptionEndsTheRegistrationWithItsHandle) {
    int calls = 0;
    const struct {
        const char* how;
        std::function<void(std::unique_ptr<Listener>&)> end;
    } endings[] = {
        {"the listener is destroyed", [](auto& listener) { listener.reset(); }},
        {"the subscription is reset", [](auto& listener) { listener->clicks.reset(); }},
        {"another subscription is moved onto it",
         [this](auto& listener) {
             listener->clicks = manager->on<WindowClose>([](WindowClose&) {});
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        calls = 0;
        auto listener = std::make_unique<Listener>(*manager, calls);
        raise(MouseButtonEvent(false, 1, 0, 0));
        EXPECT_EQ(calls, 1);

        ending.end(listener);
        raise(MouseButtonEvent(false, 1, 0, 0));
        EXPECT_EQ(calls, 1) << "called after its registration ended";
        EXPECT_EQ(manager->entryCount(typeOf<MouseButtonEvent>(), true), 0u);
    }
}

// The registration follows the subscription through move construction and move assignment, and the
// moved-from ones are inactive. A second `reset` is harmless.
TEST_F(EventManagerTest, MovingASubscriptionHandsTheRegistrationOn) {
    int calls = 0;
    Subscription kept;
    {
        Subscription first = manager->on<KeyboardEvent>([&calls](KeyboardEvent&) { ++calls; });
        Subscription second(std::move(first));
        kept = std::move(second);
        EXPECT_FALSE(first.isActive());  // NOLINT(bugprone-use-after-move): moved out
        EXPECT_FALSE(second.isActive()); // NOLINT(bugprone-use-after-move): moved out
    }
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(kept.isActive());

    kept.reset();
    kept.reset();
    EXPECT_FALSE(kept.isActive());
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(calls, 1);
}

// Listeners released by a handler that runs first, as a click handler that replaces the state
// does, are not called in that dispatch nor later: under AddressSanitizer a call shows as a
// use after free.
TEST_F(EventManagerTest, ListenersReleasedDuringADispatchAreNeverCalledAgain) {
    // The eight listeners' subscriptions are weak, so the strong releaser runs first and destroys
    // them before the weak pass. Neither that dispatch nor the next may call them.
    int calls = 0;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 8; ++i) {
        listeners.push_back(std::make_unique<Listener>(*manager, calls));
    }
    // Strong: it runs before every subscription.
    const auto releaser = manager->on<MouseButtonEvent>(
        [&listeners](const MouseButtonEvent&) { listeners.clear(); }, Registration::Strong);
    raise(MouseButtonEvent(false, 1, 0, 0));
    raise(MouseButtonEvent(false, 1, 0, 0));
    EXPECT_EQ(calls, 0);
}

// A subscription reset after its manager is gone simply becomes inactive.
TEST(Subscription, OutlivingItsManagerIsHarmless) {
    auto manager = std::make_shared<Manager>();
    Subscription subscription = manager->on<WindowClose>([](WindowClose&) {});
    manager.reset();
    subscription.reset();
    EXPECT_FALSE(subscription.isActive());
}

// `instance()` gives the same non-null manager on every call.
TEST(EventManagerInstance, IsOneManagerForTheProcess) {
    EXPECT_EQ(EventManager::instance(), EventManager::instance());
    EXPECT_NE(EventManager::instance(), nullptr);
}

// A handler may register, end registrations and raise events while a dispatch walks the
// very set it sits in; these run under AddressSanitizer in the sanitizer build.
class ReentrancyTest : public EventManagerTest {};

// The strong adder registers 200 handlers, odd `i` weak, while its own set is being walked. After
// the adder is removed, one dispatch must reach every one of them exactly once.
TEST_F(ReentrancyTest, HandlerRegisteringManyHandlersLeavesTheWalkValid) {
    std::vector<Manager::HandlerPtr> added;
    int late = 0;
    const auto adder = manager->addHandler(
        typeOf<KeyboardEvent>(),
        [&](Event*) {
            for (int i = 0; i < 200; ++i) {
                added.push_back(manager->addHandler(
                    typeOf<KeyboardEvent>(), [&late](Event*) { ++late; }, i % 2));
            }
        },
        false);
    raise(KeyboardEvent(true, 0, 0));
    ASSERT_EQ(added.size(), 200u);

    adder->remove();
    late = 0;
    raise(KeyboardEvent(true, 0, 0));
    EXPECT_EQ(late, 200);
}

// As a game waits for "any key" again and again: each call replaces the handler with a new
// one for the same class.
TEST_F(ReentrancyTest, HandlerThatRegistersAgainForItsOwnClassIsCalledOncePerEvent) {
    // For the strong pass, the callback removes its old handler and registers a strong one; for
    // the other pass, assigning a new subscription ends the old one. Either way one call per event
    // shows that a registration made inside the dispatch is not called by it. Only one entry of
    // the mode remains afterwards.
    for (const bool strong : {false, true}) {
        SCOPED_TRACE(strong ? "strong, removed and registered again" : "subscription replaced");
        int calls = 0;
        Subscription subscription;
        Manager::HandlerPtr handler;
        std::function<void()> arm;
        arm = [&] {
            const auto callback = [&](const KeyboardEvent&) {
                // Bounded, so that a dispatch that keeps calling the new one still ends.
                if (++calls < 1000) {
                    arm();
                }
            };
            if (strong) {
                if (handler) {
                    handler->remove();
                }
                handler = manager->on<KeyboardEvent>(callback, Registration::Strong);
            } else {
                subscription = manager->on<KeyboardEvent>(callback);
            }
        };
        arm();
        raise(KeyboardEvent(true, 0, 0));
        EXPECT_EQ(calls, 1);
        raise(KeyboardEvent(true, 0, 0));
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(manager->entryCount(typeOf<KeyboardEvent>(), !strong), 1u);
        // Ends the last registration so that the next pass starts with no keyboard handlers.
        subscription.reset();
        if (handler) {
            handler->remove();
        }
    }
}

// Handlers registered while a click is dispatched, strong and weak, by a strong handler (so
// before the weak pass of that very dispatch): not called for it, whatever their place in the
// sets; a dispatch raised after they were registered, nested in it, calls each of them once.
TEST_F(ReentrancyTest, HandlersRegisteredDuringADispatchAreCalledFromTheNextOneOn) {
    // Ten thousand handlers, even `i` strong and odd weak, so that both sets grow a great deal
    // while they are being walked.
    constexpr int count = 10000;
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "the click raised again after registering" : "no nested dispatch");
        std::vector<Manager::HandlerPtr> added;
        int late = 0;
        bool first = true;
        const auto adder = manager->on<MouseButtonEvent>(
            [&](MouseButtonEvent& click) {
                if (!first) {
                    return;
                }
                first = false;
                for (int i = 0; i < count; ++i) {
                    added.push_back(manager->on<MouseButtonEvent>(
                        [&late](const MouseButtonEvent&) { ++late; },
                        i % 2 == 0 ? Registration::Strong : Registration::Weak));
                }
                // The nested dispatch calls every added handler once, so the count after the first
                // raise is `count` with nesting and 0 without. The second raise, in which the
                // adder does nothing, adds `count` in both cases.
                if (nested) {
                    manager->dispatch(&click);
                }
            },
            Registration::Strong);
        raise(MouseButtonEvent(true, 1, 0, 0));
        EXPECT_EQ(late, nested ? count : 0);
        raise(MouseButtonEvent(true, 1, 0, 0));
        EXPECT_EQ(late, (nested ? 2 : 1) * count);

        adder->remove();
        for (const auto& handler : added) {
            handler->remove();
        }
    }
}

// All twenty handlers share one container, and the first one called resets it, which ends every
// registration, its own included. No other handler may run after that, in that dispatch or the
// next. Every handler object is gone, strong ones included, because only the container and the
// registry held them.
TEST_F(ReentrancyTest, HandlerDestroyingItsOwnListenerNeverCallsAnErasedHandler) {
    for (const bool weak : {false, true}) {
        SCOPED_TRACE(weak ? "weak" : "strong");
        auto container = std::make_unique<EventHandlerContainer>();
        std::vector<std::weak_ptr<Handler<Event>>> members;
        int calledAfterRemoval = 0;
        for (int i = 0; i < 20; ++i) {
            auto handler = manager->addHandler(
                typeOf<MouseButtonEvent>(),
                [&](Event*) {
                    if (!container) {
                        ++calledAfterRemoval;
                        return;
                    }
                    container.reset();
                },
                weak);
            members.push_back(handler);
            container->add(handler);
        }
        raise(MouseButtonEvent(false, 1, 0, 0));
        EXPECT_EQ(container, nullptr);
        EXPECT_EQ(calledAfterRemoval, 0);
        for (const auto& member : members) {
            EXPECT_TRUE(member.expired());
        }
        raise(MouseButtonEvent(false, 1, 0, 0));
        EXPECT_EQ(calledAfterRemoval, 0);
    }
}

// The strong killer clears `others`, the only owners of the weak handlers, before the weak pass,
// so none of them is called.
TEST_F(ReentrancyTest, HandlerReleasingOtherWeakHandlersSkipsThem) {
    std::vector<Manager::HandlerPtr> others;
    int othersCalled = 0;
    for (int i = 0; i < 20; ++i) {
        others.push_back(manager->addHandler(
            typeOf<MouseMoveEvent>(), [&](Event*) { ++othersCalled; }, true));
    }
    const auto killer = manager->addHandler(
        typeOf<MouseMoveEvent>(), [&](Event*) { others.clear(); }, false);
    raise(MouseMoveEvent(0, 0, 0, 0));
    EXPECT_EQ(othersCalled, 0);
}

// Odd victims are weak and kept alive only by `victims`; even ones are strong.
TEST_F(ReentrancyTest, HandlerRaisingEventsAndEndingRegistrationsInsideNestedDispatch) {
    constexpr std::size_t victimCount = 10;
    std::array<int, victimCount> victimCalls{};
    std::array<bool, victimCount> removed{};
    int callsAfterRemoval = 0;
    std::vector<Manager::HandlerPtr> victims;
    for (std::size_t i = 0; i < victimCount; ++i) {
        victims.push_back(manager->addHandler(
            typeOf<WindowResize>(),
            [&, i](Event*) {
                ++victimCalls[i];
                callsAfterRemoval += removed[i] ? 1 : 0;
            },
            i % 2 == 1));
    }
    int closes = 0;
    const auto closeHandler = manager->addHandler(
        typeOf<WindowClose>(), [&closes](Event*) { ++closes; }, true);

    // Three levels deep, each level ends one victim and raises another class on its way out.
    int depth = 0;
    EventHandlerContainer keep;
    keep.add(manager->addHandler(
        typeOf<WindowResize>(),
        [&](Event* event) {
            // Levels 0, 1 and 2 each dispatch again, so `depth` reaches 4. The innermost level
            // runs before any victim is removed, so every victim is called at least once. Whether
            // outer levels also reach a victim depends on where it sits in the set relative to the
            // raiser.
            if (depth++ < 3) {
                manager->dispatch(event);
                // On the way out each level ends the last victim and raises `WindowClose`, giving
                // three closes and removing victims 9, 8 and 7.
                removed[victims.size() - 1] = true;
                victims.back()->remove();
                victims.pop_back();
                WindowClose close;
                manager->dispatch(&close);
            }
        },
        false));
    raise(WindowResize(800, 600));
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(closes, 3);
    ASSERT_EQ(victims.size(), victimCount - 3);
    for (std::size_t i = 0; i < victimCount; ++i) {
        EXPECT_GE(victimCalls[i], 1) << "victim " << i << " missed by the innermost dispatch";
    }

    victimCalls = {};
    // Now `depth` is 4, so the raiser only increments it and raises nothing. The seven remaining
    // victims run once each, and the removed ones not at all.
    raise(WindowResize(800, 600));
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(closes, 3);
    for (std::size_t i = 0; i < victimCount; ++i) {
        EXPECT_EQ(victimCalls[i], removed[i] ? 0 : 1) << "victim " << i;
    }
    EXPECT_EQ(callsAfterRemoval, 0);
    // Even victims are strong, odd ones weak; the strong one that raises stays.
    EXPECT_EQ(manager->entryCount(typeOf<WindowResize>(), false), 1 + (victims.size() + 1) / 2);
    EXPECT_EQ(manager->entryCount(typeOf<WindowResize>(), true), victims.size() / 2);
}

// Runs its action when the callable that captured it is destroyed.
struct OnDestroy {
    // A callable that captures a shared pointer to this runs `action` when its last copy is
    // destroyed. Copying is deleted so that the action cannot run twice from a copy.
    OnDestroy() = default;
    OnDestroy(const OnDestroy&) = delete;
    OnDestroy& operator=(const OnDestroy&) = delete;
    ~OnDestroy() {
        if (action) {
            action();
        }
    }

    std::function<void()> action;
};

// What the destructor of an ended handler's callable does to the registrations of its class.
struct TeardownCase {
    enum class End { None, ByContainer, ByRemove };

    const char* name;
    End endsNext;  // ends the handler that follows it in the set
    // Added in the destructor with odd `i` weak, so 40 makes 20 strong and 20 weak.
    int registers; // new handlers of the class, alternately strong and weak
    bool raisesAgain;
};

void PrintTo(const TeardownCase& teardown, std::ostream* out) {
    *out << teardown.name;
}

const TeardownCase teardownCases[] = {
    {"EndsTheNextByItsContainer", TeardownCase::End::ByContainer, 0, false},
    {"EndsTheNextByRemove", TeardownCase::End::ByRemove, 0, false},
    {"RegistersMore", TeardownCase::End::None, 40, false},
    {"RaisesTheEventAgain", TeardownCase::End::None, 0, true},
    {"EndsTheNextRegistersMoreAndRaises", TeardownCase::End::ByContainer, 40, true},
};

// Every case is run once with both handlers strong and once with both weak, ten tests in all.
class EndedHandlerTeardownTest
    : public EventManagerTest,
      public ::testing::WithParamInterface<std::tuple<bool, TeardownCase>> {};

// The first of two handlers ends its own registration when called. The registry then holds its
// last owner: a strong one goes when the walk's deferred erasure drops it, a weak one when the
// walk releases its extra pointer. Its callable's destructor then changes the registrations.
TEST_P(EndedHandlerTeardownTest, ChangesMadeByItsDestructorLeaveTheRegistryValid) {
    const auto& [weak, teardown] = GetParam();
    const auto type = typeOf<MouseButtonEvent>();
    MouseButtonEvent event(false, 1, 0, 0);

    std::array<int, 2> called{};
    std::size_t first = 0;
    auto firstContainer = std::make_unique<EventHandlerContainer>();
    auto nextContainer = std::make_unique<EventHandlerContainer>();
    std::array<std::shared_ptr<OnDestroy>, 2> onDestroy{std::make_shared<OnDestroy>(),
                                                        std::make_shared<OnDestroy>()};
    std::array<Manager::HandlerPtr, 2> handlers;
    for (std::size_t i = 0; i < 2; ++i) {
        handlers[i] = manager->addHandler(
            type,
            [&, i, keep = onDestroy[i]](Event*) {
                ++called[i];
                if (i == first) {
                    firstContainer.reset();
                }
            },
            weak);
    }
    // Which comes first depends on addresses; the roles follow the set's own order.
    const bool zeroFirst = weak ? handlers[0].owner_before(handlers[1])
                                : std::less<Manager::HandlerPtr>()(handlers[0], handlers[1]);
    first = zeroFirst ? 0 : 1;
    const std::size_t next = 1 - first;
    firstContainer->add(handlers[first]);
    nextContainer->add(handlers[next]);
    const std::weak_ptr<EventHandler> firstHandler = handlers[first];
    const std::weak_ptr<EventHandler> nextHandler = handlers[next];

    std::vector<Manager::HandlerPtr> added;
    int addedCalls = 0;
    // Set after registration so that it can refer to `nextContainer`, `nextHandler` and `added`.
    onDestroy[first]->action = [&] {
        if (teardown.endsNext == TeardownCase::End::ByContainer) {
            nextContainer.reset();
        } else if (teardown.endsNext == TeardownCase::End::ByRemove) {
            nextHandler.lock()->remove();
        }
        for (int i = 0; i < teardown.registers; ++i) {
            added.push_back(manager->addHandler(
                type, [&addedCalls](Event*) { ++addedCalls; }, i % 2 == 1));
        }
        if (teardown.raisesAgain) {
            manager->dispatch(&event);
        }
    };
    // Drops the test's own pointers. From here the registry (strong) or the containers (weak) hold
    // the handlers, and only the callables hold the `OnDestroy` objects.
    handlers = {};
    onDestroy = {};

    manager->dispatch(&event);
    ASSERT_TRUE(firstHandler.expired());
    EXPECT_EQ(called[first], 1);
    const bool nextStays = teardown.endsNext == TeardownCase::End::None;
    // A strong next one runs before the first is dropped, a weak one after.
    const int nextInWalk = weak && !nextStays ? 0 : 1;
    EXPECT_EQ(called[next], nextInWalk + (teardown.raisesAgain && nextStays ? 1 : 0));

    const std::size_t weakAdded = static_cast<std::size_t>(teardown.registers / 2);
    const std::size_t strongAdded = static_cast<std::size_t>(teardown.registers) - weakAdded;
    const std::size_t nextEntry = nextStays ? 1 : 0;
    // The first handler's entry has been erased. A mode's set exists if it is the handlers' own
    // mode, where it counts the next handler if it stays, or if the destructor added registrations
    // in that mode.
    const auto expectedEntries = [&](bool ofWeak, std::size_t addedOfMode) {
        return ofWeak == weak || addedOfMode > 0
                   ? std::optional<std::size_t>((ofWeak == weak ? nextEntry : 0) + addedOfMode)
                   : std::nullopt;
    };
    EXPECT_EQ(manager->entryCount(type, false), expectedEntries(false, strongAdded));
    EXPECT_EQ(manager->entryCount(type, true), expectedEntries(true, weakAdded));

    called = {};
    addedCalls = 0;
    // In a fresh dispatch the first handler never runs, the next one runs only if it stays, and
    // each added handler runs exactly once.
    manager->dispatch(&event);
    EXPECT_EQ(called[first], 0);
    EXPECT_EQ(called[next], nextStays ? 1 : 0);
    EXPECT_EQ(addedCalls, teardown.registers);
}

INSTANTIATE_TEST_SUITE_P(
    StrongAndWeak, EndedHandlerTeardownTest,
    ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(teardownCases)),
    [](const ::testing::TestParamInfo<EndedHandlerTeardownTest::ParamType>& info) {
        // Test names join the mode and the case name, for example "WeakRegistersMore".
        return std::string(std::get<0>(info.param) ? "Weak" : "Strong") +
               std::get<1>(info.param).name;
    });

} // namespace
