#pragma once

#include <Ombrix/core/State.hpp>

#include <functional>
#include <string>
#include <vector>

namespace OmbrixTest {

/// What the engine did, one entry a call, in order.
using Journal = std::vector<std::string>;

/// A state that writes every call it receives, and its own destruction, into a journal as
/// "<name> <call>" ("A enter", "A update", "A destroyed"); a hook gives a call a behaviour.
class JournalState : public Ombrix::State {
public:
    JournalState(std::string name, Journal& journal);
    ~JournalState() override;

    void update(float dt) override;
    void render() override;
    void onEnter() override;
    void onExit() override;

    std::function<void()> updateHook;
    std::function<void()> renderHook;
    std::function<void()> enterHook;
    std::function<void()> exitHook;

private:
    void note(const std::string& call, const std::function<void()>& hook);

    std::string name;
    Journal& journal;
};

} // namespace OmbrixTest
