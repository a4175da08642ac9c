#pragma once

#include <Ombrix/core/State.hpp>

#include <memory>

namespace Ombrix {

/// The current state and the one requested to replace it at the end of the loop iteration.
class StateMachine {
public:
    /// Requests `state` (may be empty); only the last request before a switch counts.
    void request(std::shared_ptr<State> state);

    /// Applies a pending request: onExit on the current state, onEnter on the new one.
    /// A request made from inside those callbacks stays pending for the next switch.
    void applyPending();

    [[nodiscard]] const std::shared_ptr<State>& current() const { return currentState; }
    [[nodiscard]] bool isPending() const { return stateChangePending; }

private:
    std::shared_ptr<State> currentState;
    std::shared_ptr<State> nextState;
    bool stateChangePending = false;
};

} // namespace Ombrix
