/*
 * Creates an offscreen RGBA8 colour texture with a framebuffer object attached to it, so that
 * drawing can be redirected into the texture between begin() and end(). create() checks that a
 * render context exists and that the size fits both the texture and viewport limits. It then
 * builds the texture and framebuffer, while a CreationBindings puts back the caller's GL bindings
 * and clear colour. Each RenderTexture records the life of the render context current when it was
 * made. The destructor and begin() act on GL only while that life lasts. begin() and end() hand
 * the framebuffer and texture size to the current RenderContext, which records which target is
 * begun.
 */
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/RenderTexture.hpp>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <utility>

namespace Ombrix {
namespace {

using detail::RenderContext;

// Logs why creation failed and gives null, so that each refusal in create() is a single return
// statement.
std::shared_ptr<RenderTexture> refused(const std::string& reason) {
    gLogger->log(Error, "Unable to create render texture: " + reason);
    return nullptr;
}

// Puts back the framebuffers and the 2D texture of unit 0 that create() binds.
class CreationBindings {
public:
    // Unit 0 is made active before its binding is read, so that the glBindTexture calls in
    // create() land on unit 0, which is the unit whose binding is saved here.
    CreationBindings() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    }
    CreationBindings(const CreationBindings&) = delete;
    CreationBindings& operator=(const CreationBindings&) = delete;
    // The texture is rebound while unit 0 is still active, and only then is the saved active unit
    // put back; in the other order the saved texture would be bound on the wrong unit. Both
    // framebuffer bindings are restored because create() binds GL_FRAMEBUFFER, which sets draw and
    // read together.
    ~CreationBindings() {
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    }

private:
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint activeTexture = 0;
    GLint texture = 0;
    GLfloat clearColour[4] = {};
};

} // namespace

// Called only through new in create(). context keeps the life of the render context current at
// this moment; later checks use it to tell whether the GL names made under that context still
// exist.
RenderTexture::RenderTexture(GLuint framebuffer, std::shared_ptr<Texture> texture)
    : framebuffer(framebuffer), texture(std::move(texture)), context(RenderContext::life()) {}

// Once the context has ended, its GL objects went with it, so nothing is deleted. A target that is
// still begun is ended before its framebuffer is deleted.
RenderTexture::~RenderTexture() {
    if (context.expired()) {
        return;
    }
    if (RenderContext* render = RenderContext::current();
        render != nullptr && render->isBegun(this)) {
        render->endTarget(this);
    }
    glDeleteFramebuffers(1, &framebuffer);
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (RenderContext::current() == nullptr) {
        return refused("no OpenGL context yet: create it in loadContent() or later");
    }
    // The limit is the smallest of the texture size limit and both viewport limits, so that one
    // viewport can span the whole texture. For example, a texture limit of 16384 with viewport
    // limits of 8192 x 8192 allows at most 8192 x 8192.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    largest = std::min({largest, viewport[0], viewport[1]});
    if (width < 1 || height < 1 || width > largest || height > largest) {
        return refused(std::to_string(width) + " x " + std::to_string(height) +
                       " is outside 1 to " + std::to_string(largest) + " pixels");
    }

    // Every binding change from here on is undone when bindings leaves scope, including the early
    // failure returns below.
    const CreationBindings bindings;
    // Errors left by others would read as ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    auto colour = std::make_shared<Texture>(id, static_cast<std::uint32_t>(width),
                                            static_cast<std::uint32_t>(height));
    // Clamped: a sampled edge must not bleed in from the opposite one.
    colour->setRepeated(false);
    // Only GL_OUT_OF_MEMORY counts as failure here; any other error flag is read and dropped.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return refused("out of memory for " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels");
    }

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // The RenderTexture owns the framebuffer before the completeness check, so the failure return
    // below deletes it through the destructor.
    std::shared_ptr<RenderTexture> made(new RenderTexture(framebuffer, std::move(colour)));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return refused("the driver cannot draw into " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels");
    }
    // A new target starts fully transparent, not with whatever the allocation held; bindings puts
    // the caller's clear colour back afterwards.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return made;
}

// Refuses when require() gives no context, when this texture was made under a context that has
// since ended, or when it is already begun. The last two cases are logged here. Otherwise it
// passes its framebuffer and the colour texture's size to the context.
void RenderTexture::begin() {
    RenderContext* render = RenderContext::require("RenderTexture::begin");
    if (render == nullptr) {
        return;
    }
    if (context.expired()) {
        gLogger->log(Error, "RenderTexture::begin: made under a render context that has ended");
        return;
    }
    if (render->isBegun(this)) {
        gLogger->log(Error, "RenderTexture::begin: begun already");
        return;
    }
    const Texture& colour = *texture;
    render->beginTarget(
        this, framebuffer,
        {static_cast<int>(colour.getWidth()), static_cast<int>(colour.getHeight())});
}

void RenderTexture::end() {
    RenderContext* render = RenderContext::require("RenderTexture::end");
    if (render == nullptr) {
        return;
    }
    // end() without a matching begin() is logged and ignored, so unbalanced calls never reach the
    // context.
    if (!render->isBegun(this)) {
        gLogger->log(Error, "RenderTexture::end: not begun");
        return;
    }
    render->endTarget(this);
}

} // namespace Ombrix
