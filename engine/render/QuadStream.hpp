#pragma once

#include <array>
#include <cstdint>

namespace Ombrix::detail {

/// One corner of a batched quad: position in window pixels, texture coordinate, tint as bytes.
struct QuadVertex {
    float x;
    float y;
    float u;
    float v;
    std::array<std::uint8_t, 4> tint;
};

/// A vertex array over a vertex buffer refilled with whole quads at each upload and a static
/// index buffer that cuts quad q into triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3), the
/// triangles of a fan over its four corners. Makes no GL call before the first upload.
class QuadStream {
public:
    /// The most quads one upload holds: 16-bit indices reach 65,536 vertices.
    static constexpr int maxQuads = 16384;

    QuadStream() = default;
    QuadStream(const QuadStream&) = delete;
    QuadStream& operator=(const QuadStream&) = delete;
    /// Deletes the GL objects; makes no GL call once the GL context is gone.
    ~QuadStream();

    /// Replaces the buffer's contents with `quads` quads (at most maxQuads) of four vertices
    /// each, growing the buffers when needed. Leaves the vertex array and the vertex buffer
    /// bound.
    void upload(const QuadVertex* vertices, int quads);
    /// Draws quads first to first + count - 1 of the last upload with one call; the vertex array
    /// must be bound.
    void draw(int first, int count) const;

private:
    void grow(int quads);

    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int capacity = 0;
};

} // namespace Ombrix::detail
