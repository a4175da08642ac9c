#pragma once

#include "support/JournalState.hpp"

#include <Ombrix/core/Application.hpp>

#include <functional>

namespace OmbrixTest {

/// An application that journals every callback the engine makes of it ("initialize",
/// "loadContent", "app update", "app render", "post render"); a hook gives a callback a
/// behaviour. Nothing ends the run but a hook that calls Application::quit.
class ScriptedApp : public Ombrix::Application {
public:
    Journal journal;
    std::function<void()> onInitialize;
    std::function<void()> onLoadContent;
    /// Called by each update with the number of updates so far.
    std::function<void(int)> onUpdate;
    int updates = 0;
    float lastDt = 0.0f;

    void initialize() override;
    void loadContent() override;
    void update(float dt) override;
    void render() override;
    void postRender() override;
};

} // namespace OmbrixTest
