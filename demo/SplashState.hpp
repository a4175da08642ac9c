#pragma once

#include <Ombrix/core/State.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <functional>
#include <memory>

namespace Demo {

/// Shows "splash.png" for three seconds of game time, then hands over to the main menu.
class SplashState : public Ombrix::State {
public:
    /// Makes the state that follows the splash.
    using NextState = std::function<std::shared_ptr<Ombrix::State>()>;

    static constexpr float duration = 3.0f;

    /// Followed by the main menu. Logs at Fatal and throws std::runtime_error when
    /// "splash.png" cannot be loaded.
    SplashState();
    /// Followed by whatever `next` makes.
    explicit SplashState(NextState next);
    ~SplashState() override = default;

    /// Counts `dt` off; from the first step that leaves less than nothing, requests the next
    /// state (again at every further step until the switch takes it). The next state is made
    /// once: a slow frame runs many steps before the switch, and each would load it anew.
    void update(float dt) override;
    void render() override;

    [[nodiscard]] float getTimeLeft() const { return timeLeft; }

private:
    std::shared_ptr<Ombrix::Sprite> sprite;
    float timeLeft = duration;
    NextState next;
    std::shared_ptr<Ombrix::State> following;
};

} // namespace Demo
