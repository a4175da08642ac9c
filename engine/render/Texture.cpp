#include "engine/render/Texture.hpp"

#include "engine/log/Log.hpp"
#include "engine/render/ImageFile.hpp"

#include <SDL.h>

namespace Ombrix {
namespace {

// The decoder lays PNG pixels out as R, G, B (, A) bytes whatever the masks say, so only the
// depth and the presence of alpha decide the upload format; 0 means unsupported.
GLenum uploadFormat(const SDL_PixelFormat& format) {
    if (format.BitsPerPixel == 24 && format.Amask == 0) {
        return GL_RGB;
    }
    if (format.BitsPerPixel == 32 && format.Amask != 0) {
        return GL_RGBA;
    }
    return 0;
}

} // namespace

Texture::Texture(GLuint id, std::uint32_t width, std::uint32_t height)
    : id(id), width(width), height(height) {}

Texture::~Texture() {
    // Textures still owned at shut-down are released after the context is gone.
    if (SDL_GL_GetCurrentContext() != nullptr) {
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    const ImageFile::SurfacePtr surface = ImageFile::decode(path);
    if (!surface) {
        gLogger->log(Error, "Unable to load texture: " + path);
        return nullptr;
    }
    if (SDL_SetSurfaceAlphaMod(surface.get(), 0) == -1) {
        gLogger->log(Error, "Unable to load texture: " + path + ", surface alpha error.");
        return nullptr;
    }
    const GLenum format = uploadFormat(*surface->format);
    if (format == 0) {
        gLogger->log(Error, "Unable to load texture: " + path + ", format error!");
        return nullptr;
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // SDL starts every surface row at a multiple of 4 bytes, as the default unpack alignment
    // expects.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
                 surface->pixels);
    return std::make_shared<Texture>(id, static_cast<std::uint32_t>(surface->w),
                                     static_cast<std::uint32_t>(surface->h));
}

} // namespace Ombrix
