/*
 * Counts the splash down in update and, once it runs out, makes the following state through a
 * factory at most once, then asks the application to switch to it.
 */
#include "SplashState.hpp"

#include "demo/MenuState.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Texture.hpp>

#include <utility>

namespace Demo {

// The menu is built only when the splash ends, not with the splash.
SplashState::SplashState() : SplashState([] { return std::make_shared<MenuState>(); }) {}

SplashState::SplashState(NextState next)
    : sprite(std::make_shared<Ombrix::Sprite>(Ombrix::Texture::load("splash.png"), 0.0f, 0.0f)),
      next(std::move(next)) {}

void SplashState::update(float dt) {
    timeLeft -= dt;
    if (timeLeft < 0.0f) {
        if (!following) {
            following = next();
        }
        Ombrix::Application::setState(following);
    }
}

void SplashState::render() {
    Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::None);
    sprite->draw();
}

} // namespace Demo
