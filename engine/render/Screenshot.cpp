/*
 * Reads pixels back from the current read framebuffer into a Screenshot of tightly packed RGBA
 * bytes, top row first, and saves them as a PNG. take() with no size reads the smaller of the
 * render context's target size and what the bound framebuffer actually holds. take(width, height)
 * refuses sizes outside that readable area, reads from the lower-left corner, and flips the rows
 * unless the target already stores them top first. at() gives one pixel, or transparent black
 * outside the picture. saveToFile() copies the rows into an SDL surface with alpha forced opaque
 * before passing it to savePng.
 */
#include "engine/render/PngFile.hpp"
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Screenshot.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace Ombrix {
namespace {

std::string sizeText(glm::ivec2 size) {
    return std::to_string(size.x) + " x " + std::to_string(size.y);
}

// The size of the colour attachment a read would come from, or nothing when none can be told.
glm::ivec2 attachmentSize() {
    // Reads the type and name of colour attachment 0 of the read framebuffer. A renderbuffer or
    // texture is bound just long enough to query its size, and the previous bindings are restored
    // afterwards. Any other type, such as GL_NONE, leaves 0 x 0.
    GLint type = GL_NONE;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glm::ivec2 size(0, 0);
    if (type == GL_RENDERBUFFER) {
        GLint bound = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &size.x);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    } else if (type == GL_TEXTURE) {
        // Measures the mip level actually attached, not level 0.
        GLint level = 0;
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
        GLint active = 0;
        GLint bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &size.x);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &size.y);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glActiveTexture(static_cast<GLenum>(active));
    }
    return size;
}

// What the framebuffer that reads come from really holds: the current window's drawable, or
// the colour attachment of a framebuffer object. A read beyond it would take memory that is
// not the picture's.
glm::ivec2 readableSize() {
    // Name 0 is the default framebuffer, sized by the window's drawable in pixels. With no current
    // window the size stays 0 x 0, so every sized take() is refused.
    GLint framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0) {
        return attachmentSize();
    }
    glm::ivec2 size(0, 0);
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    }
    return size;
}

} // namespace

Screenshot Screenshot::take() {
    const detail::RenderContext* render = detail::RenderContext::require("Screenshot::take");
    if (render == nullptr) {
        return {};
    }
    // No more than its framebuffer holds, should the two ever disagree.
    const glm::ivec2 size = glm::min(render->targetSize(), readableSize());
    return take(size.x, size.y);
}

Screenshot Screenshot::take(int width, int height) {
    Screenshot shot;
    const detail::RenderContext* render = detail::RenderContext::require("Screenshot::take");
    if (render == nullptr) {
        return shot;
    }
    const glm::ivec2 readable = readableSize();
    if (width < 1 || height < 1 || width > readable.x || height > readable.y) {
        gLogger->log(Error, "Screenshot::take: " + sizeText({width, height}) + " is outside the " +
                                sizeText(readable) + " pixels the current target holds");
        return shot;
    }
    // width * 4 is always a multiple of 4, so a pack alignment of 4 adds no row padding and the
    // buffer is exactly rowBytes * height.
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> glRows(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Starts at (0, 0), which in GL window coordinates is the lower-left corner, so glRows holds
    // the bottom row first.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, glRows.data());
    shot.width = width;
    shot.height = height;
    // When the context reports its target's rows as top first, the read is already in screenshot
    // order and is moved over without copying.
    if (render->targetTopRowFirst()) {
        shot.pixels = std::move(glRows);
        return shot;
    }
    // The window's rows count from the bottom; the player reads them from the top.
    shot.pixels.resize(glRows.size());
    // GL row 0 (the bottom) goes to row height - 1. For example, with a height of 3, GL rows 0, 1
    // and 2 land at rows 2, 1 and 0.
    for (int row = 0; row < height; ++row) {
        const auto source = glRows.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row;
        std::copy(source, source + static_cast<std::ptrdiff_t>(rowBytes),
                  shot.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * (height - 1 - row));
    }
    return shot;
}

// Pixels count from the top-left. For example, (2, 1) in a screenshot 10 pixels wide reads bytes
// 48 to 51. Outside the picture, including on an empty screenshot, the result is transparent
// black.
std::array<std::uint8_t, 4> Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool Screenshot::saveToFile(const std::string& path) const {
    // A surface is created only for a non-empty screenshot, and the unique_ptr frees it on every
    // return.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        width > 0 && height > 0
            ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)
            : nullptr,
        &SDL_FreeSurface);
    if (!surface) {
        gLogger->log(Error, "Unable to save screenshot: " + path + ". Reason: " +
                                (width > 0 && height > 0 ? SDL_GetError() : "it is empty"));
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < height; ++row) {
        // Copied row by row because the surface's pitch may be larger than rowBytes.
        std::uint8_t* line = target + static_cast<std::size_t>(row) * surface->pitch;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row, rowBytes, line);
        // Alpha is forced to 255 so that the saved image is opaque whatever alpha the framebuffer
        // held.
        for (std::size_t alpha = 3; alpha < rowBytes; alpha += 4) {
            line[alpha] = 255;
        }
    }
    // An engaged result carries the reason for the failure.
    if (const auto failure = detail::savePng(surface.get(), path)) {
        gLogger->log(Error, "Unable to save screenshot: " + path + ". Reason: " + *failure);
        return false;
    }
    return true;
}

} // namespace Ombrix
