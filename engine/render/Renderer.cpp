/*
 * Passes the Renderer's clear, blend mode and view calls to the current render context, each going
 * through RenderContext::require and doing nothing when it gives no context. getView() alone also
 * answers without a context, describing the window's pixels at the application's size.
 */
#include "engine/render/RenderContext.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/Renderer.hpp>

#include <GL/glew.h>

namespace Ombrix {

using detail::RenderContext;

void Renderer::clear(const glm::vec4& colour) {
    if (RenderContext::require("Renderer::clear") == nullptr) {
        return;
    }
    // Clears only the colour buffer of whichever framebuffer is bound, and leaves the new clear
    // colour set afterwards.
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::setBlendMode(BlendMode mode) {
    // Without a context the mode is dropped, not stored for later.
    if (RenderContext* render = RenderContext::require("Renderer::setBlendMode")) {
        render->setBlendMode(mode);
    }
}

void Renderer::setView(const View& view) {
    if (RenderContext* render = RenderContext::require("Renderer::setView")) {
        render->setView(view);
    }
}

void Renderer::resetView() {
    if (RenderContext* render = RenderContext::require("Renderer::resetView")) {
        render->resetView();
    }
}

// With no context, a static View is rebuilt on every call from the application's size, centred on
// half of it. For example, 800 x 600 gives centre (400, 300) and size 800 x 600. The reference
// stays valid, but the next call without a context overwrites it.
const View& Renderer::getView() {
    if (RenderContext* render = RenderContext::current()) {
        return render->view();
    }
    // Before the window exists: its pixels at the size it will have.
    static View window({0.0f, 0.0f}, {0.0f, 0.0f});
    const glm::vec2 size(static_cast<float>(Application::getWidth()),
                         static_cast<float>(Application::getHeight()));
    window = View(size / 2.0f, size);
    return window;
}

} // namespace Ombrix
