/*
 * Wraps an OpenGL 2D texture: its name, its size in pixels and the handle that
 * RenderContext::life() returned when it was made. Textures come from load, which decodes a file
 * through UploadableImage, or from create, which uploads an Image after checking its size against
 * the driver. Every GL call is guarded twice: by hasGlContext, and by whether the handle has
 * expired, so nothing runs once the owning context is gone. The filter and mipmapped fields work
 * together: generateMipmaps sets mipmapped and reapplies the filter, applyFilter picks a mipmap
 * minifying filter once mipmapped is set, and update then rebuilds the mipmaps after each upload.
 */
#include "engine/log/FailureMessage.hpp"
#include "engine/render/CurrentContext.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/UnpackGuard.hpp"
#include "engine/render/UploadableImage.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>

namespace Ombrix {
namespace {

constexpr const char* noContextForCall = "no OpenGL context yet: call it in loadContent() or later";

// Leaves the new texture bound to GL_TEXTURE_2D. load and create rely on this, because their
// glTexImage2D comes straight after.
GLuint newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

// The driver's limit, in pixels, on each side of a texture.
GLint largestTexture() {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest;
}

// Clears what earlier calls left, so that the check after one call sees that call's error.
void clearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

// The handle is taken once, at construction, which ties the texture to the context that was alive
// then.
Texture::Texture(GLuint id, std::uint32_t width, std::uint32_t height)
    : id(id), width(width), height(height), context(detail::RenderContext::life()) {}

Texture::~Texture() {
    // Once that context has gone, the name no longer belongs to any live context, so the texture
    // is not deleted.
    if (!context.expired()) {
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    const std::string unable = "Unable to load texture: " + path;
    // Checked before decoding, so no file work is done without a context.
    if (!detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(detail::noGlContext).str());
        return nullptr;
    }
    const detail::UploadableImage image = detail::UploadableImage::decode(path);
    using Failure = detail::UploadableImage::Failure;
    // Each failure logs its own message and returns null. Only Failure::None goes on to the
    // upload.
    switch (image.failure) {
    case Failure::Unreadable:
        gLogger->log(Error, detail::FailureMessage(unable).reason(image.reason).str());
        return nullptr;
    case Failure::AlphaModulation:
        gLogger->log(Error, unable + ", surface alpha error.");
        return nullptr;
    case Failure::Format:
        gLogger->log(Error, unable + ", format error!");
        return nullptr;
    case Failure::None:
        break;
    }
    const SDL_Surface& surface = *image.surface;
    const GLuint id = newTexture();
    {
        // The unpack settings match the decoded surface's rows, and the guard covers only the
        // upload in this block.
        const detail::UnpackGuard unpack(image.rowLength, image.alignment);
        // The texture is stored as RGBA even when the source is RGB. OpenGL fills the missing
        // alpha with 1.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface.w, surface.h, 0,
                     image.rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, surface.pixels);
    }
    return std::make_shared<Texture>(id, static_cast<std::uint32_t>(surface.w),
                                     static_cast<std::uint32_t>(surface.h));
}

std::shared_ptr<Texture> Texture::create(const Image& image) {
    const std::string unable = "Unable to create texture";
    if (!detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(noContextForCall).str());
        return nullptr;
    }
    // Zero or negative sides are both rejected.
    if (image.getWidth() < 1 || image.getHeight() < 1) {
        gLogger->log(Error, detail::FailureMessage(unable).reason("the image is empty").str());
        return nullptr;
    }
    const GLint largest = largestTexture();
    // The limit applies to each side separately: with a limit of 4096, a 5000 x 100 image is
    // refused.
    if (image.getWidth() > largest || image.getHeight() > largest) {
        gLogger->log(Error, detail::FailureMessage(unable)
                                .reason("the image is " + std::to_string(image.getWidth()) + " x " +
                                        std::to_string(image.getHeight()) +
                                        " pixels; the driver's largest texture is " +
                                        std::to_string(largest) + " pixels a side")
                                .str());
        return nullptr;
    }
    const GLuint id = newTexture();
    // Clears old errors so that the check below sees only this upload's error.
    clearGlErrors();
    {
        // A row length of 0 means each row is exactly the image width. RGBA8 rows are always a
        // multiple of 4 bytes, so an alignment of 4 adds no padding.
        const detail::UnpackGuard unpack(0, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.getWidth(), image.getHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.getPixels());
    }
    // Only running out of memory is caught. The name is deleted so that a failed texture does not
    // keep it.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &id);
        gLogger->log(
            Error, detail::FailureMessage(unable).reason("the driver has no memory for it").str());
        return nullptr;
    }
    return std::make_shared<Texture>(id, static_cast<std::uint32_t>(image.getWidth()),
                                     static_cast<std::uint32_t>(image.getHeight()));
}

bool Texture::update(const Image& image, int x, int y) {
    const std::string unable = "Unable to update texture";
    if (context.expired() || !detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(noContextForCall).str());
        return false;
    }
    // The sum is taken in 64 bits so it cannot overflow int. For example, x = 2147483000 with a
    // width of 1000 is correctly refused instead of wrapping around to a negative value.
    const auto fits = [](int start, int size, std::uint32_t limit) {
        return start >= 0 && size >= 0 &&
               static_cast<std::int64_t>(start) + size <= static_cast<std::int64_t>(limit);
    };
    if (!fits(x, image.getWidth(), width) || !fits(y, image.getHeight(), height)) {
        gLogger->log(Error, detail::FailureMessage(unable)
                                .reason("a " + std::to_string(image.getWidth()) + " x " +
                                        std::to_string(image.getHeight()) + " image at (" +
                                        std::to_string(x) + ", " + std::to_string(y) +
                                        ") does not fit in " + std::to_string(width) + " x " +
                                        std::to_string(height))
                                .str());
        return false;
    }
    // An empty image only needs to fit: a 0 x 0 image at (width, height) passes the check and does
    // nothing.
    if (image.getWidth() == 0 || image.getHeight() == 0) {
        return true;
    }
    // Bound again here because other textures may have been bound since this one was made.
    glBindTexture(GL_TEXTURE_2D, id);
    {
        const detail::UnpackGuard unpack(0, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image.getWidth(), image.getHeight(), GL_RGBA,
                        GL_UNSIGNED_BYTE, image.getPixels());
    }
    // Rebuilds the smaller levels so that they show the new pixels.
    if (mipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return true;
}

void Texture::setFilter(TextureFilter newFilter) {
    // The filter is stored even when no context is live, and applyFilter then returns without
    // calling OpenGL.
    filter = newFilter;
    applyFilter();
}

void Texture::applyFilter() const {
    if (context.expired() || !detail::hasGlContext()) {
        return;
    }
    const bool nearest = filter == TextureFilter::Nearest;
    // Mipmap levels are always blended between, so that a shrinking sprite does not pop.
    GLint minifying = nearest ? GL_NEAREST : GL_LINEAR;
    if (mipmapped) {
        minifying = nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifying);
    // Magnification has no mipmap variant, so only nearest or linear apply.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
}

void Texture::setRepeated(bool newRepeated) {
    // Like the filter, the setting is stored even when it cannot be applied.
    repeated = newRepeated;
    if (context.expired() || !detail::hasGlContext()) {
        return;
    }
    const GLint wrap = repeated ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

bool Texture::generateMipmaps() {
    const std::string unable = "Unable to generate mipmaps";
    if (context.expired() || !detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(noContextForCall).str());
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // Clears old errors so that any error read below comes from this call alone.
    clearGlErrors();
    glGenerateMipmap(GL_TEXTURE_2D);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        gLogger->log(Error, detail::FailureMessage(unable)
                                .reason("OpenGL refused them (error " + std::to_string(error) + ")")
                                .str());
        return false;
    }
    // Set only after success, so that applyFilter switches to a mipmap minifying filter only when
    // the levels exist.
    mipmapped = true;
    applyFilter();
    return true;
}

} // namespace Ombrix
