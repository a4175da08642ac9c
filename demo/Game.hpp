#pragma once

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/Subscription.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Demo {

/// The demo application: an 800 × 600 window, the splash screen first, and a frames-per-second
/// overlay over every state that F2 switches on and off.
class Game : public Ombrix::Application {
public:
    /// Every mini-game is seeded with `hiddenSeed` when given, from the platform's random
    /// device otherwise: tests replay a known game through it.
    explicit Game(std::optional<std::uint32_t> hiddenSeed = std::nullopt);

    /// Sets the window up and subscribes to the keyboard for as long as the game lives.
    void initialize() override;
    /// Sets the icon, loads the overlay font and requests the splash screen.
    void loadContent() override;
    /// Clears the window to black.
    void render() override;
    /// Draws the overlay while it is switched on and a font is loaded.
    void postRender() override;

    /// Every F2 press, auto-repeats included, switches the overlay; releases do nothing.
    void onKey(const Ombrix::KeyboardEvent& event);

    [[nodiscard]] bool isShowingFps() const { return showFps; }

    /// "FPS: " and the figure in decimal, unpadded.
    [[nodiscard]] static std::string fpsText(int fps);
    [[nodiscard]] static glm::vec4 overlayColour();

private:
    std::optional<std::uint32_t> hiddenSeed;
    bool showFps = false;
    std::shared_ptr<Ombrix::FreeTypeFont> font;
    Ombrix::Subscription keys;
};

} // namespace Demo
