/*
 * Checks the deferred switching of StateMachine: request only stores a state, and applyPending
 * later exits the current one, enters the requested one and only then drops the old one. Each
 * JournalState writes its enter, exit and destruction into the fixture's journal, so the tests
 * compare the journal's order to pin down which callbacks ran and when each state was released,
 * including requests made from inside enter and exit.
 */
#include "engine/core/StateMachine.hpp"

#include "support/JournalState.hpp"

#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using Ombrix::State;
using Ombrix::StateMachine;

using OmbrixTest::Journal;
using OmbrixTest::JournalState;

// A fresh journal and machine for each test; make ties every new state to that one journal, so the
// entries of several states interleave in call order.
class StateMachineTest : public ::testing::Test {
protected:
    Journal journal;
    StateMachine machine;

    std::shared_ptr<JournalState> make(const std::string& name) {
        return std::make_shared<JournalState>(name, journal);
    }
};

TEST_F(StateMachineTest, RequestWaitsForTheSwitchThenExitsOldAndEntersNew) {
    machine.request(make("A"));
    EXPECT_EQ(machine.current(), nullptr);
    EXPECT_TRUE(journal.empty());
    machine.applyPending();
    // Clearing after the first switch leaves only the second switch's entries to compare.
    journal.clear();

    machine.request(make("B"));
    EXPECT_TRUE(journal.empty());
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"A exit", "B enter", "A destroyed"}));
    EXPECT_FALSE(machine.isPending());
}

TEST_F(StateMachineTest, OnlyTheLastRequestCountsAndAReplacedOneIsDestroyedUntouched) {
    machine.request(make("A"));
    machine.applyPending();
    journal.clear();

    machine.request(make("B"));
    machine.request(make("D"));
    // B is dropped the moment D replaces it, without ever being entered or exited.
    EXPECT_EQ(journal, Journal{"B destroyed"});
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"B destroyed", "A exit", "D enter", "A destroyed"}));
}

TEST_F(StateMachineTest, RequestingTheCurrentStateExitsAndEntersIt) {
    auto a = make("A");
    machine.request(a);
    machine.applyPending();
    journal.clear();

    machine.request(a);
    // Dropping the test's own handle leaves the machine as sole owner; no "A destroyed" shows that
    // the one object is exited, entered again and kept.
    a.reset();
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"A exit", "A enter"}));
    ASSERT_NE(machine.current(), nullptr);
}

TEST_F(StateMachineTest, EmptyRequestLeavesNoState) {
    machine.request(make("A"));
    machine.applyPending();
    journal.clear();

    // A null request is applied like any other: the old state exits and is released, and nothing
    // is entered.
    machine.request(nullptr);
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"A exit", "A destroyed"}));
    EXPECT_EQ(machine.current(), nullptr);
}

TEST_F(StateMachineTest, SwitchWithoutARequestDoesNothing) {
    machine.request(make("A"));
    machine.applyPending();
    journal.clear();
    machine.applyPending();
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateMachineTest, ReleasedStatesWeakHandlersStopFiring) {
    using namespace Ombrix;
    int clicks = 0;
    class Listening : public JournalState {
    public:
        Listening(Journal& journal, int& clicks) : JournalState("L", journal) {
            // The handler sits in a container owned by the state, so releasing the state must end
            // its firing; the second dispatch checks that the count stays at one.
            handlers.add(EventManager::instance()->addHandler(
                std::type_index(typeid(MouseButtonEvent)), [&clicks](Event*) { ++clicks; }, true));
        }

    private:
        EventHandlerContainer handlers;
    };
    machine.request(std::make_shared<Listening>(journal, clicks));
    machine.applyPending();
    MouseButtonEvent click(false, 1, 0, 0);
    EventManager::instance()->dispatch(&click);
    EXPECT_EQ(clicks, 1);

    machine.request(make("B"));
    machine.applyPending();
    EventManager::instance()->dispatch(&click);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StateMachineTest, RequestFromOnEnterStaysPendingForTheNextSwitch) {
    auto a = make("A");
    // A request made during A's enter is not applied by the switch that is running, so B waits for
    // the next applyPending.
    a->enterHook = [this] { machine.request(make("B")); };
    machine.request(a);
    a.reset();
    machine.applyPending();
    EXPECT_EQ(journal, Journal{"A enter"});
    EXPECT_TRUE(machine.isPending());
    ASSERT_NE(machine.current(), nullptr);

    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"A enter", "A exit", "B enter", "A destroyed"}));
    EXPECT_FALSE(machine.isPending());
}

TEST_F(StateMachineTest, RequestFromOnExitNeverReleasesTheStatesInTheirCallbacks) {
    machine.request(make("A"));
    machine.applyPending();
    journal.clear();

    auto b = make("B");
    // A's exit hook runs while the switch to B is under way; the journal shows B still entered, so
    // C becomes the next pending request instead of replacing B.
    std::static_pointer_cast<JournalState>(machine.current())->exitHook = [this] {
        machine.request(make("C"));
    };
    machine.request(b);
    b.reset();
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"A exit", "B enter", "A destroyed"}));
    EXPECT_TRUE(machine.isPending());

    journal.clear();
    machine.applyPending();
    EXPECT_EQ(journal, (Journal{"B exit", "C enter", "B destroyed"}));
}

} // namespace
