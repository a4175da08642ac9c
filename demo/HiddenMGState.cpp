/*
 * Puts the HiddenGame on screen. The constructor loads the images, lays out the first turn and
 * subscribes to clicks, and update and onMouseButton forward to the game. render picks each
 * circle's picture from the game's phase and the circle's kind, which is what hides the targets
 * and later reveals them.
 */
#include "HiddenMGState.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/Renderer.hpp>

#include <random>

namespace Demo {
namespace {

using Ombrix::BlendMode;
using Ombrix::Renderer;
using Ombrix::Sprite;
using Ombrix::Texture;

std::uint32_t randomSeed() {
    std::random_device randomDevice;
    return randomDevice();
}

// Whole pixels, cut toward zero, `offset` up and left of a centre.
float corner(float centre, float offset) {
    return static_cast<float>(static_cast<int>(centre - offset));
}

} // namespace

// Every default-built state draws its own seed, so each launch from the menu plays a different
// game.
HiddenMGState::HiddenMGState() : HiddenMGState(randomSeed()) {}

HiddenMGState::HiddenMGState(std::uint32_t seed) : game(seed) {
    background =
        std::make_shared<Sprite>(Texture::load("images/hidden/background.png"), 0.0f, 0.0f);
    choiceImage = Texture::load("images/hidden/choice.png");
    blackImage = Texture::load("images/hidden/black.png");
    redImage = Texture::load("images/hidden/red.png");
    correctImage = Texture::load("images/hidden/correct.png");
    incorrectImage = Texture::load("images/hidden/incorrect.png");

    // The game's circles sit at the origin until this first layout, which reads the window size as
    // it is now.
    newTurn();

    clicks = Ombrix::EventManager::instance()->on<Ombrix::MouseButtonEvent>(
        [this](const Ombrix::MouseButtonEvent& event) { onMouseButton(event); });
}

HiddenMGState::~HiddenMGState() {
    Ombrix::Application::setTimeStep(5);
}

void HiddenMGState::update(float dt) {
    game.update(dt);
}

void HiddenMGState::newTurn() {
    game.newTurn();
}

void HiddenMGState::onMouseButton(const Ombrix::MouseButtonEvent& event) {
    game.onMouseButton(event);
}

// Show paints targets with the red image, and Move paints all circles black so they can be lost.
// Pick shows only found circles red and the rest as choices, and Result shows every target, found
// or missed, in red.
const std::shared_ptr<Texture>& HiddenMGState::circleImage(CircleKind kind) const {
    switch (game.getPhase()) {
    case Phase::Show:
        return kind == CircleKind::Target ? redImage : blackImage;
    case Phase::Move:
        return blackImage;
    case Phase::Pick:
        return kind == CircleKind::Found ? redImage : choiceImage;
    case Phase::Result:
        break;
    }
    return kind == CircleKind::Target || kind == CircleKind::Found ? redImage : blackImage;
}

void HiddenMGState::render() {
    const float radius = HiddenGame::radius;
    Renderer::setBlendMode(BlendMode::None);
    background->draw();
    Renderer::setBlendMode(BlendMode::Alpha);
    for (const Circle& circle : game.getCircles()) {
        Sprite::draw(circleImage(circle.kind), corner(circle.x, radius), corner(circle.y, radius));
    }
    if (game.getPhase() == Phase::Result) {
        for (const Circle& circle : game.getCircles()) {
            if (circle.kind == CircleKind::Found) {
                // These marks are placed 64 pixels up and left of the centre, twice the offset
                // used for the circles.
                Sprite::draw(correctImage, corner(circle.x, 2 * radius),
                             corner(circle.y, 2 * radius));
            } else if (circle.kind == CircleKind::WrongPick) {
                Sprite::draw(incorrectImage, corner(circle.x, 2 * radius),
                             corner(circle.y, 2 * radius));
            }
        }
    }
}

} // namespace Demo
