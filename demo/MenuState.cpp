/*
 * Builds the main menu: one MenuGrid sized from the frame image, a single Hidden entry, and mouse
 * subscriptions that forward to the grid. render draws the background, then each entry's frame,
 * thumbnail and caption, then the credit line in the bottom-right corner.
 */
#include "MenuState.hpp"

#include "demo/HiddenMGState.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Renderer.hpp>

#include <utility>

namespace Demo {
namespace {

using Ombrix::Application;
using Ombrix::BlendMode;
using Ombrix::Renderer;
using Ombrix::Sprite;
using Ombrix::Texture;

const glm::vec4 creditColour(0.3f, 0.3f, 0.3f, 0.8f);

void launchHidden(std::optional<std::uint32_t> seed) {
    // A given seed goes to the fixed-seed constructor; otherwise the state seeds itself. setState
    // hands the game to the new state, which is why the grid holds the item while this action
    // runs.
    Application::setState(seed ? std::make_shared<HiddenMGState>(*seed)
                               : std::make_shared<HiddenMGState>());
}

} // namespace

const std::string MenuState::creditText = "Powered by Ombrix Engine | Created by Narvel Ostrand";

MenuState::MenuState(std::optional<std::uint32_t> hiddenSeed) {
    background = std::make_shared<Sprite>(Texture::load("images/menu.png"), 0.0f, 0.0f);
    itemFrame = Texture::load("images/minigame.png");
    // Every hit box takes the frame's size, so the menu cannot be laid out without it.
    if (!itemFrame) {
        Ombrix::throwFatal("Missing mini-game background image. Can't continue.");
    }
    // The default grid has zero-sized boxes. It is replaced here before any entry is added, since
    // entries placed earlier would be dropped along with it.
    grid =
        MenuGrid(static_cast<int>(itemFrame->getWidth()), static_cast<int>(itemFrame->getHeight()));
    addItem("Hidden", Texture::load("images/hidden.png"),
            [hiddenSeed] { launchHidden(hiddenSeed); });

    const auto& manager = Ombrix::EventManager::instance();
    clicks = manager->on<Ombrix::MouseButtonEvent>(
        [this](const Ombrix::MouseButtonEvent& event) { onMouseButton(event); });
    moves = manager->on<Ombrix::MouseMoveEvent>(
        [this](const Ombrix::MouseMoveEvent& event) { onMouseMove(event); });

    font = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 20);
}

void MenuState::addItem(std::string name, std::shared_ptr<Texture> thumbnail,
                        std::function<void()> action) {
    grid.addItem(std::move(name), std::move(thumbnail), std::move(action));
}

void MenuState::onMouseButton(const Ombrix::MouseButtonEvent& event) {
    grid.onMouseButton(event);
}

void MenuState::onMouseMove(const Ombrix::MouseMoveEvent& event) {
    grid.onMouseMove(event);
}

void MenuState::render() {
    // The background is drawn without blending, and everything over it with alpha.
    Renderer::setBlendMode(BlendMode::None);
    background->draw();
    Renderer::setBlendMode(BlendMode::Alpha);
    for (int index = 0; index < grid.getItemCount(); ++index) {
        const MenuItem& item = *grid.getItem(index);
        Sprite::draw(itemFrame, static_cast<float>(item.x), static_cast<float>(item.y));
        Sprite::draw(item.thumbnail, static_cast<float>(item.x + 30),
                     static_cast<float>(item.y + 30));
        // Without a font the menu still works; it only lacks its words.
        if (font) {
            const glm::ivec2 pen = grid.captionPen(item, font->getTextWidth(item.name));
            font->draw(static_cast<float>(pen.x), static_cast<float>(pen.y), item.name,
                       captionColour(item.hovered));
        }
    }
    if (font) {
        const glm::ivec2 pen = creditPen(Application::getWidth(), Application::getHeight(),
                                         font->getTextWidth(creditText));
        font->draw(static_cast<float>(pen.x), static_cast<float>(pen.y), creditText, creditColour);
    }
}

glm::ivec2 MenuState::creditPen(int width, int height, int textWidth) {
    // Right-aligned with a 12-pixel margin: an 800 × 600 window and 300-pixel text give (488,
    // 588).
    return {(width - textWidth) - 12, height - 12};
}

glm::vec4 MenuState::captionColour(bool hovered) {
    // A hovered caption turns darker, 0.2 grey against 0.5, at the same 0.8 alpha.
    const float grey = hovered ? 0.2f : 0.5f;
    return {grey, grey, grey, 0.8f};
}

} // namespace Demo
