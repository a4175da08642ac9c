/*
 * Wires the demo into the engine's Application hooks. initialize sets up the window and the
 * keyboard subscription, and loadContent loads the overlay font and hands over to the splash
 * screen. Each frame, render clears the window before postRender writes the FPS figure, if F2 has
 * switched it on.
 */
#include "Game.hpp"

#include "demo/MenuState.hpp"
#include "demo/SplashState.hpp"
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Renderer.hpp>

namespace Demo {

Game::Game(std::optional<std::uint32_t> hiddenSeed) : hiddenSeed(hiddenSeed) {}

void Game::initialize() {
    setTitle("Demo Game - Ombrix Engine");
    setWindowSize(800, 600);
    setVSync(0);
    setBorderless(false);
    Ombrix::gLogger->log(Ombrix::Info, "Demo Game initialized.");
    keys = Ombrix::EventManager::instance()->on<Ombrix::KeyboardEvent>(
        [this](const Ombrix::KeyboardEvent& event) { onKey(event); });
}

void Game::loadContent() {
    setIcon("images/icon.png");
    font = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 24);
    // The seed is copied into the factory, so the menu built after the splash gets it without
    // reaching back into Game.
    setState(std::make_shared<SplashState>(
        [seed = hiddenSeed] { return std::make_shared<MenuState>(seed); }));
}

void Game::render() {
    Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
}

void Game::postRender() {
    // Without a font there is nothing to write the figure with; the game runs on without it.
    if (!showFps || !font) {
        return;
    }
    Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
    // The figure sits 8 pixels in from the left, and the font's size plus 8 down: 32 for the
    // 24-point font loaded above.
    font->draw(8.0f, static_cast<float>(font->getSize() + 8), fpsText(getFPS()), overlayColour());
}

void Game::onKey(const Ombrix::KeyboardEvent& event) {
    if (event.pressed && event.key == Ombrix::Key::F2) {
        showFps = !showFps;
    }
}

std::string Game::fpsText(int fps) {
    return "FPS: " + std::to_string(static_cast<unsigned>(fps));
}

glm::vec4 Game::overlayColour() {
    return {0.7f, 0.0f, 0.0f, 1.0f};
}

} // namespace Demo
