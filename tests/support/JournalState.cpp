/*
 * Each overridden call, and the destructor, appends "<name> <call>" to the shared journal. The
 * journal is held by reference, so it must outlive the state.
 */
#include "support/JournalState.hpp"

#include <utility>

namespace OmbrixTest {

JournalState::JournalState(std::string name, Journal& journal)
    : name(std::move(name)), journal(journal) {}

JournalState::~JournalState() {
    journal.push_back(name + " destroyed");
}

void JournalState::update(float) {
    note("update", updateHook);
}

void JournalState::render() {
    note("render", renderHook);
}

void JournalState::onEnter() {
    note("enter", enterHook);
}

void JournalState::onExit() {
    note("exit", exitHook);
}

// The entry is written before the hook runs, so anything the hook causes is logged after it.
void JournalState::note(const std::string& call, const std::function<void()>& hook) {
    journal.push_back(name + " " + call);
    if (hook) {
        hook();
    }
}

} // namespace OmbrixTest
