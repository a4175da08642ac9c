#include "engine/core/StateMachine.hpp"

#include <utility>

namespace Ombrix {

void StateMachine::request(std::shared_ptr<State> state) {
    nextState = std::move(state);
    stateChangePending = true;
}

void StateMachine::applyPending() {
    if (!stateChangePending) {
        return;
    }
    stateChangePending = false;
    // Both are held here so that a request from inside a callback can neither release the
    // state whose callback runs nor slip in without its onEnter.
    const std::shared_ptr<State> leaving = currentState;
    const std::shared_ptr<State> entering = nextState;
    if (leaving) {
        leaving->onExit();
    }
    if (entering) {
        entering->onEnter();
    }
    currentState = entering;
}

} // namespace Ombrix
