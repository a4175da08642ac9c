/*
 * Saves the bound pixel unpack buffer and four unpack parameters when built, unbinds the buffer
 * and sets the upload's values, then writes the saved values back and rebinds that buffer when
 * destroyed.
 */
#include "engine/render/UnpackGuard.hpp"

#include <cstddef>

namespace Ombrix::detail {

UnpackGuard::UnpackGuard(GLint rowLength, GLint alignment) {
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        glGetIntegerv(names[i], &saved[i]);
    }
    // The binding was read first; unbinding before that would save 0 instead of the game's buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // In the order of `names`, so alignment comes first although the constructor takes it second.
    const GLint wanted[] = {alignment, rowLength, 0, 0};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        glPixelStorei(names[i], wanted[i]);
    }
}

UnpackGuard::~UnpackGuard() {
    for (std::size_t i = 0; i < std::size(names); ++i) {
        glPixelStorei(names[i], saved[i]);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(buffer));
}

} // namespace Ombrix::detail
