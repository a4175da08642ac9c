#pragma once

#include "demo/HiddenGame.hpp"
#include <Ombrix/core/State.hpp>
#include <Ombrix/events/Subscription.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <cstdint>
#include <memory>

namespace Demo {

/// The "Hidden" mini-game: remember which of sixteen circles were red while they move about,
/// then click them. Draws the HiddenGame it owns and feeds it the fixed steps and the clicks.
class HiddenMGState : public Ombrix::State {
public:
    /// Seeds the game from the platform's random device. Logs at Fatal and throws
    /// std::runtime_error when the background image cannot be loaded.
    HiddenMGState();
    /// The same with a fixed seed, for a reproducible game.
    explicit HiddenMGState(std::uint32_t seed);
    /// Puts the engine's step length back to 5 ms.
    ~HiddenMGState() override;

    void update(float dt) override;
    /// Throws std::runtime_error when an image that the current phase needs is missing.
    void render() override;
    void newTurn();
    void onMouseButton(const Ombrix::MouseButtonEvent& event);

    [[nodiscard]] const HiddenGame& getGame() const { return game; }
    /// Lets tests arrange an exact layout.
    [[nodiscard]] HiddenGame& getGame() { return game; }

private:
    [[nodiscard]] const std::shared_ptr<Ombrix::Texture>& circleImage(CircleKind kind) const;

    std::shared_ptr<Ombrix::Sprite> background;
    std::shared_ptr<Ombrix::Texture> choiceImage;
    std::shared_ptr<Ombrix::Texture> blackImage;
    std::shared_ptr<Ombrix::Texture> redImage;
    std::shared_ptr<Ombrix::Texture> correctImage;
    std::shared_ptr<Ombrix::Texture> incorrectImage;
    Ombrix::Subscription clicks;
    HiddenGame game;
};

} // namespace Demo
