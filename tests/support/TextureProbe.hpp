#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <vector>

// What the current OpenGL context holds in its textures, asked of GL itself.
namespace OmbrixTest::TextureProbe {

/// How many textures `action` created and left alive: the names between a probe name taken
/// before and one taken after that still name a texture. Mesa hands names out in sequence
/// without reusing deleted ones, so every name the action took lies between the two.
[[nodiscard]] GLuint namesKeptBy(const std::function<void()>& action);

/// A 2D texture's level 0 as RGBA bytes, rows in upload order; leaves the texture bound.
[[nodiscard]] std::vector<std::uint8_t> texels(GLuint texture);

/// One parameter of a 2D texture's level 0 (GL_TEXTURE_WIDTH, ...); leaves the texture bound.
[[nodiscard]] GLint levelParameter(GLuint texture, GLenum name);

} // namespace OmbrixTest::TextureProbe
