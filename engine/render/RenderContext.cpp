/*
 * Keeps the one open render context in a file-level pointer, and the stack of drawing targets in a
 * vector whose first entry is the window. beginTarget() saves the framebuffer bindings and
 * viewport in the target it pushes, and endTarget() restores them, erasing that target and any
 * above it. Each change of target or view marks the cached transform stale, so transform()
 * recomputes it and bumps the generation that programs compare before uploading. The weak pointer
 * life() hands out watches alive, which ends with the context.
 */
#include "engine/render/RenderContext.hpp"

#include "engine/render/ViewTransform.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Ombrix::detail {
namespace {

// Set by the constructor and cleared by the destructor; current(), require() and life() read it.
RenderContext* openContext = nullptr;

} // namespace

RenderContext::RenderContext()
    : alive(std::make_shared<const int>(0)),
      sprite({"shaders/spriteShader.vert", "shaders/spriteShader.frag",
              "Failed to create shader for sprite!", false, false}),
      batch({"shaders/spriteBatch.vert", "shaders/spriteBatch.frag",
             "Failed to create shader for sprite batch!", true, false}),
      // As fonts always did: each load tries again while the program has no name.
      font({"shaders/fontShader.vert", "shaders/fontShader.frag",
            "Failed to create shader for FreeTypeFont!", false, true}),
      text({"shaders/spriteBatch.vert", "shaders/textBatch.frag",
            "Failed to create shader for text!", true, false}),
      colourText({"shaders/spriteBatch.vert", "shaders/colourText.frag",
                  "Failed to create shader for colour text!", true, false}),
      targets{Target{nullptr, {0, 0}, std::nullopt}} {
    if (openContext != nullptr) {
        throw std::logic_error("a render context is open already");
    }
    openContext = this;
}

RenderContext::~RenderContext() {
    // Ending the lowest render texture also ends those above it, so this one call unwinds them all
    // and puts back the bindings from before the first.
    if (targets.size() > 1) {
        endTarget(targets[1].owner);
    }
    openContext = nullptr;
}

unsigned int RenderContext::whiteTexture() {
    if (!white) {
        // Made while a game draws: what it had bound stays bound.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        white = Texture::create(Image(1, 1, {255, 255, 255, 255}));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    // A failed creation leaves white null: 0 is returned, and the next call tries again.
    return white ? white->getId() : 0;
}

RenderContext* RenderContext::current() {
    return openContext;
}

RenderContext* RenderContext::require(const char* operation) {
    if (openContext == nullptr) {
        gLogger->log(Error, std::string(operation) +
                                ": no OpenGL context yet: call it in loadContent() or later");
    }
    return openContext;
}

std::weak_ptr<const void> RenderContext::life() {
    return openContext != nullptr ? openContext->alive : std::weak_ptr<const void>();
}

const RenderContext::Transform& RenderContext::transform() {
    const Target& top = targets.back();
    const glm::ivec2 size = sizeOf(top);
    // Also recomputed when only the size differs, so the window's matrix follows a change of its
    // size with no change of view.
    if (stale || size != cachedSize) {
        const auto width = static_cast<float>(size.x);
        const auto height = static_cast<float>(size.y);
        // A render texture's first row is its picture's top, as a loaded image's is, so that
        // it shows upright when drawn.
        glm::mat4 matrix = top.owner == nullptr ? Sprite::projection(size.x, size.y)
                                                : glm::ortho(0.0f, width, 0.0f, height);
        if (top.view) {
            matrix = matrix * worldToTarget(*top.view, {width, height});
        }
        cached.matrix = matrix;
        ++cached.generation;
        cachedSize = size;
        stale = false;
    }
    return cached;
}

bool RenderContext::applyBlendMode() const {
    if (!chosen) {
        return false;
    }
    switch (*chosen) {
    case BlendMode::None:
        glDisable(GL_BLEND);
        return true;
    case BlendMode::Alpha:
        // Colour is blended by source alpha; the target's alpha becomes the source's alpha plus
        // its own times one minus the source's.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Add:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
        break;
    case BlendMode::Multiply:
        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO);
        break;
    }
    glEnable(GL_BLEND);
    return true;
}

void RenderContext::setView(const View& view) {
    targets.back().view = view;
    stale = true;
}

void RenderContext::resetView() {
    targets.back().view.reset();
    stale = true;
}

const View& RenderContext::view() {
    const Target& top = targets.back();
    if (top.view) {
        return *top.view;
    }
    const glm::vec2 size(sizeOf(top));
    // Kept in a member so that the returned reference stays valid until the next view(); an 800 ×
    // 600 target gives a view centred at (400, 300) of size 800 × 600.
    pixels = View(size / 2.0f, size);
    return pixels;
}

void RenderContext::beginTarget(const void* owner, unsigned int framebuffer, glm::ivec2 size) {
    Target target{owner, size, std::nullopt};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &target.readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, target.viewport.data());
    // GL_FRAMEBUFFER binds both draw and read, so both were saved above.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    targets.push_back(target);
    stale = true;
}

bool RenderContext::isBegun(const void* owner) const {
    for (std::size_t i = 1; i < targets.size(); ++i) {
        if (targets[i].owner == owner) {
            return true;
        }
    }
    return false;
}

void RenderContext::endTarget(const void* owner) {
    for (std::size_t i = 1; i < targets.size(); ++i) {
        if (targets[i].owner != owner) {
            continue;
        }
        const Target& ended = targets[i];
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(ended.drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(ended.readFramebuffer));
        glViewport(ended.viewport[0], ended.viewport[1], ended.viewport[2], ended.viewport[3]);
        // Erasing from i onward also drops the targets begun after this one, whose saved states
        // lead back only to this target's.
        targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i), targets.end());
        stale = true;
        return;
    }
}

bool RenderContext::endFrame() {
    if (targets.size() == 1) {
        return false;
    }
    endTarget(targets[1].owner);
    return true;
}

void RenderContext::resizeWindow(int width, int height) {
    window = glm::ivec2(width, height);
    if (targets.size() == 1) {
        glViewport(0, 0, width, height);
    } else {
        // With render textures begun, only the viewport saved by the first one changes; it is put
        // back when that one ends.
        targets[1].viewport = {0, 0, width, height};
    }
}

glm::ivec2 RenderContext::sizeOf(const Target& target) const {
    return target.owner != nullptr ? target.size : windowSize();
}

glm::ivec2 RenderContext::windowSize() const {
    return window ? *window : glm::ivec2(Application::getWidth(), Application::getHeight());
}

} // namespace Ombrix::detail
