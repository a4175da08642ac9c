#include "engine/log/FailureMessage.hpp"
#include "engine/render/CurrentContext.hpp"
#include "engine/render/ImageFile.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/UnpackGuard.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <SDL.h>

#include <optional>

namespace Ombrix {
namespace {

// Only the depth and the presence of alpha decide whether an image can be uploaded: 24 bits
// without alpha or 32 with it. 0 means unsupported.
GLenum uploadFormat(const SDL_PixelFormat& format) {
    if (format.BitsPerPixel == 24 && format.Amask == 0) {
        return GL_RGB;
    }
    if (format.BitsPerPixel == 32 && format.Amask != 0) {
        return GL_RGBA;
    }
    return 0;
}

// The byte order GL is given: R, G, B (, A), as the decoder lays out PNG images. Other images
// (BMP, TGA and ICO come as B, G, R bytes or as words with alpha on top) are converted to it,
// and so is an image with a colour key, whose key pixels get alpha 0 on the way.
Uint32 uploadLayout(SDL_Surface& surface, GLenum format) {
    if (format == GL_RGB && !SDL_HasColorKey(&surface)) {
        return SDL_PIXELFORMAT_RGB24;
    }
    return SDL_PIXELFORMAT_RGBA32;
}

struct RowLayout {
    GLint rowLength;
    GLint alignment;
};

// GL steps from row to row by the row length in bytes rounded up to the alignment. The pair
// that lands on the surface's pitch, if there is one: SDL pads rows to 4 bytes, other decoders
// pack them tightly.
std::optional<RowLayout> rowLayout(const SDL_Surface& surface) {
    const int pixelBytes = surface.format->BytesPerPixel;
    const int rowLength = surface.pitch / pixelBytes;
    int alignment = 8;
    while (surface.pitch % alignment != 0) {
        alignment /= 2;
    }
    if (surface.pitch - rowLength * pixelBytes >= alignment) {
        return std::nullopt;
    }
    return RowLayout{rowLength, alignment};
}

// SDL's error, or a word of our own when the decoder set none (SDL_image's TIFF reader fails so
// on some damaged files).
std::string sdlReason() {
    const std::string error = SDL_GetError();
    return error.empty() ? "the decoder refused the file without a reason" : error;
}

} // namespace

Texture::Texture(GLuint id, std::uint32_t width, std::uint32_t height)
    : id(id), width(width), height(height), context(detail::RenderContext::life()) {}

Texture::~Texture() {
    if (!context.expired()) {
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    const std::string unable = "Unable to load texture: " + path;
    if (!detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(detail::noGlContext).str());
        return nullptr;
    }
    // An older error must not stand in for a decoder that fails without a word.
    SDL_ClearError();
    const ImageFile::SurfacePtr decoded = ImageFile::decode(path);
    if (!decoded) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(sdlReason()).str());
        return nullptr;
    }
    if (SDL_SetSurfaceAlphaMod(decoded.get(), 0) == -1) {
        gLogger->log(Error, unable + ", surface alpha error.");
        return nullptr;
    }
    const GLenum format = uploadFormat(*decoded->format);
    if (format == 0) {
        gLogger->log(Error, unable + ", format error!");
        return nullptr;
    }
    const Uint32 layout = uploadLayout(*decoded, format);
    ImageFile::SurfacePtr converted;
    if (decoded->format->format != layout || SDL_HasColorKey(decoded.get()) ||
        !rowLayout(*decoded)) {
        // The conversion ignores the alpha modulation set above.
        converted.reset(SDL_ConvertSurfaceFormat(decoded.get(), layout, 0));
        if (!converted) {
            gLogger->log(Error, detail::FailureMessage(unable).reason(sdlReason()).str());
            return nullptr;
        }
    }
    const SDL_Surface& image = converted ? *converted : *decoded;

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    {
        // A converted surface has SDL's own rows, padded to 4 bytes.
        const RowLayout rows = rowLayout(image).value_or(RowLayout{0, 4});
        const detail::UnpackGuard unpack(rows.rowLength, rows.alignment);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.w, image.h, 0,
                     layout == SDL_PIXELFORMAT_RGB24 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels);
    }
    return std::make_shared<Texture>(id, static_cast<std::uint32_t>(image.w),
                                     static_cast<std::uint32_t>(image.h));
}

} // namespace Ombrix
