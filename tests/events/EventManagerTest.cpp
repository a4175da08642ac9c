#include "engine/events/EventManager.hpp"

#include "support/AllocationCounter.hpp"

#include "engine/events/EventHandlerContainer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace Ombrix;

// Shows the tests what the registry holds, ended and expired entries included.
class Manager : public HandlerManager<Event> {
public:
    using HandlerManager<Event>::entryCount;
};

template <typename T> std::type_index typeOf() {
    return std::type_index(typeid(T));
}

class EventManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<Manager> manager = std::make_shared<Manager>();
    std::vector<std::string> calls;

    Manager::HandlerPtr record(std::type_index type, const std::string& name, bool weak) {
        return manager->addHandler(
            type, [this, name](Event*) { calls.push_back(name); }, weak);
    }

    template <typename T> void raise(T event) { manager->dispatch(&event); }
};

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
    raise(KeyboardEvent(true, 1073741883, 0));
    EXPECT_EQ(seenKey, 1073741883);
}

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

TEST_F(EventManagerTest, SameCallableRegisteredTwiceRunsTwice) {
    int count = 0;
    auto callback = [&count](Event*) { ++count; };
    const auto first = manager->addHandler(typeOf<WindowResize>(), callback, false);
    const auto second = manager->addHandler(typeOf<WindowResize>(), callback, false);
    EXPECT_NE(first, second);
    raise(WindowResize());
    EXPECT_EQ(count, 2);
}

TEST_F(EventManagerTest, StrongRegistrationOutlivesTheReturnedHandler) {
    record(typeOf<WindowClose>(), "strong", false);
    record(typeOf<WindowClose>(), "weak", true);
    raise(WindowClose());
    EXPECT_EQ(calls, std::vector<std::string>{"strong"});
}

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

TEST_F(EventManagerTest, ContainerOutlivingTheManagerEndsQuietly) {
    auto container = std::make_unique<EventHandlerContainer>();
    container->add(record(typeOf<KeyboardEvent>(), "weak", true));
    container->add(record(typeOf<KeyboardEvent>(), "strong", false));
    manager.reset();
    container.reset();
    SUCCEED();
}

TEST_F(EventManagerTest, DispatchAllocatesNothing) {
    std::vector<Manager::HandlerPtr> kept;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(manager->addHandler(
            typeOf<KeyboardEvent>(), [&count](Event*) { ++count; }, i % 2 == 0));
    }
    KeyboardEvent event(true, 0, 0);
    manager->dispatch(&event);

    OmbrixTest::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        manager->dispatch(&event);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(count, 404);
}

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
        const auto second = record(type, "second", !weak);
        calls.clear();
        raiseIt();
        EXPECT_EQ(calls.size(), 2u);
    }
}

TEST(EventManagerInstance, IsOneManagerForTheProcess) {
    EXPECT_EQ(EventManager::instance(), EventManager::instance());
    EXPECT_NE(EventManager::instance(), nullptr);
}

// A handler may register, end registrations and raise events while a dispatch walks the
// very set it sits in; these run under AddressSanitizer in the sanitizer build.
class ReentrancyTest : public EventManagerTest {};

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

TEST_F(ReentrancyTest, HandlerRaisingEventsAndEndingRegistrationsInsideNestedDispatch) {
    int depth = 0;
    int calls = 0;
    EventHandlerContainer keep;
    std::vector<Manager::HandlerPtr> victims;
    for (int i = 0; i < 10; ++i) {
        victims.push_back(manager->addHandler(
            typeOf<WindowResize>(), [&](Event*) { ++calls; }, i % 2));
    }
    keep.add(manager->addHandler(
        typeOf<WindowResize>(),
        [&](Event* event) {
            if (depth++ < 3) {
                manager->dispatch(event);
                if (!victims.empty()) {
                    victims.back()->remove();
                    victims.pop_back();
                }
                WindowClose close;
                manager->dispatch(&close);
            }
        },
        false));
    raise(WindowResize());
    raise(WindowResize());
    EXPECT_GT(calls, 0);
    EXPECT_LE(victims.size(), 10u);
}

} // namespace
