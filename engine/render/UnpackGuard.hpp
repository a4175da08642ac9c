#pragma once

#include <GL/glew.h>

#include <iterator>

namespace Ombrix::detail {

/// Sets the unpack state an upload's rows need for its lifetime and puts the game's back
/// afterwards, so that what a game set for its own uploads neither skews the engine's texels
/// nor is lost. Every upload of client memory goes through one. A bound pixel buffer would turn
/// the pixel pointer into an offset into that buffer, so none is bound meanwhile. Byte swapping
/// and bit order do not apply to bytes; image height and skipped images only to 3D uploads.
class UnpackGuard {
public:
    /// Rows of `rowLength` pixels (0: the upload's width) starting at multiples of `alignment`
    /// bytes, nothing skipped.
    UnpackGuard(GLint rowLength, GLint alignment);
    UnpackGuard(const UnpackGuard&) = delete;
    UnpackGuard& operator=(const UnpackGuard&) = delete;
    ~UnpackGuard();

private:
    static constexpr GLenum names[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                       GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};
    GLint saved[std::size(names)] = {};
    GLint buffer = 0;
};

} // namespace Ombrix::detail
