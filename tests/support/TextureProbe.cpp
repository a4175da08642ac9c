/*
 * Asks the current GL context directly how many textures an action leaves behind and what a
 * texture's level 0 holds.
 */
#include "support/TextureProbe.hpp"

#include <cstddef>

namespace OmbrixTest::TextureProbe {

GLuint namesKeptBy(const std::function<void()>& action) {
    GLuint before = 0;
    glGenTextures(1, &before);
    action();
    GLuint after = 0;
    glGenTextures(1, &after);
    GLuint alive = 0;
    // Only names strictly between the two probes count. A generated name that was never bound is
    // not yet a texture to glIsTexture.
    for (GLuint name = before + 1; name < after; ++name) {
        alive += glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    // Both probe names are given back, so the probe itself leaves nothing.
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &after);
    return alive;
}

std::vector<std::uint8_t> texels(GLuint texture) {
    const auto width = static_cast<std::size_t>(levelParameter(texture, GL_TEXTURE_WIDTH));
    const auto height = static_cast<std::size_t>(levelParameter(texture, GL_TEXTURE_HEIGHT));
    std::vector<std::uint8_t> bytes(width * height * 4);
    // Relies on levelParameter having bound the texture. RGBA rows are a multiple of four bytes,
    // so the default pack alignment adds no padding.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint levelParameter(GLuint texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

} // namespace OmbrixTest::TextureProbe
