/*
 * Saves the game's pixel unpack buffer binding and four unpack parameters on construction, unbinds
 * the buffer and sets the upload's alignment and row length with both skips at 0. The destructor
 * writes the four saved values back first and rebinds the saved buffer last.
 */
#include "engine/render/UnpackState.hpp"

#include <GL/glew.h>

#include <cstddef>

namespace Ombrix::detail {
namespace {

// Shared by saving, setting and restoring, so `saved[i]` and `wanted[i]` always belong to
// `names[i]`.
constexpr std::array<GLenum, 4> names = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                         GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};

} // namespace

UnpackState::UnpackState(int alignment, int rowLength) {
    // Read before the unbinding below, which would otherwise leave 0 to restore.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer);
    for (std::size_t i = 0; i < names.size(); ++i) {
        glGetIntegerv(names[i], &saved[i]);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Same order as `names`: the constructor's first argument goes to alignment.
    const std::array<GLint, 4> wanted = {alignment, rowLength, 0, 0};
    for (std::size_t i = 0; i < names.size(); ++i) {
        glPixelStorei(names[i], wanted[i]);
    }
}

// The parameters are put back while no buffer is bound; the game's binding returns last.
UnpackState::~UnpackState() {
    for (std::size_t i = 0; i < names.size(); ++i) {
        glPixelStorei(names[i], saved[i]);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(buffer));
}

} // namespace Ombrix::detail
