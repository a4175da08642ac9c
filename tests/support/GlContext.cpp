/*
 * Provides one GL context for the whole process, built on the first call to `get`. Building it
 * opens the hidden window, a render context and an RGBA8 renderbuffer at the maximum size. The
 * renderbuffer is attached to a framebuffer that stays bound. `resize` only moves the viewport
 * within that buffer, and `read` captures the current width by height.
 */
#include "support/GlContext.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/Screenshot.hpp>

#include <stdexcept>
#include <string>

namespace OmbrixTest {

GlContext& GlContext::get() {
    // A function-local static is built once and destroyed at exit. If its constructor throws, the
    // next call tries again.
    static GlContext instance;
    return instance;
}

// The window member is constructed first, so its context is current before the render context is
// made.
GlContext::GlContext()
    : window("ombrix-tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
             SDL_WINDOW_HIDDEN),
      render(std::make_unique<Ombrix::detail::RenderContext>()) {
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, maxWidth, maxHeight);
    glGenFramebuffers(1, &framebuffer);
    // This framebuffer is left bound, so all later drawing lands offscreen.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("offscreen framebuffer incomplete");
    }
    resize(Ombrix::Application::getWidth(), Ombrix::Application::getHeight());
}

GlContext::~GlContext() {
    // The render context goes first, while the window member's GL context still exists.
    render.reset();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

void GlContext::renewRenderContext() {
    // Destroys the old context before the new one is built, so the two never coexist.
    render.reset();
    render = std::make_unique<Ombrix::detail::RenderContext>();
}

void GlContext::resize(int newWidth, int newHeight) {
    // The renderbuffer is fixed at maxWidth by maxHeight, so a larger frame cannot fit.
    if (newWidth > maxWidth || newHeight > maxHeight) {
        throw std::invalid_argument("frame larger than the offscreen framebuffer");
    }
    width = newWidth;
    height = newHeight;
    glViewport(0, 0, width, height);
    Ombrix::Application::setWindowSize(width, height);
}

void GlContext::clear(float red, float green, float blue, float alpha) {
    glDisable(GL_BLEND);
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

Frame GlContext::read() const {
    const Ombrix::Screenshot shot = Ombrix::Screenshot::take(width, height);
    return Frame{shot.getWidth(), shot.getHeight(), shot.getPixels()};
}

} // namespace OmbrixTest
