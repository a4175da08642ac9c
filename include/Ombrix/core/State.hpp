#pragma once

namespace Ombrix {

/// One stage of a game (a menu, a level); the loop updates and renders the current one.
class State {
public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    /// One fixed step of `dt` seconds.
    virtual void update(float dt) { static_cast<void>(dt); }
    /// Draws the state; once per rendered frame.
    virtual void render() {}
    /// The state has just become current.
    virtual void onEnter() {}
    /// The state is about to stop being current.
    virtual void onExit() {}
};

} // namespace Ombrix
