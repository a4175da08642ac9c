#pragma once

#include <array>
#include <cstdint>

namespace Ombrix::detail {

/// One corner of a streamed quad: position, texture coordinate, tint as bytes.
struct QuadVertex {
    float x;
    float y;
    float u;
    float v;
    std::array<std::uint8_t, 4> tint;
};

/// The render context's one streamed vertex buffer, with its vertex array and a static index
/// buffer that cuts quad q into the triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3) of a fan
/// over its corners. Uploads are appended to what earlier ones wrote, so that no draw still
/// queued waits for its vertices to be overwritten; a full buffer starts again on fresh
/// storage. Both buffers start at 16,384 quads and grow to the largest upload, up to maxQuads,
/// so that one draw call takes a frame of many shapes. Makes no GL call before the first
/// upload.
class QuadStream {
public:
    /// The most quads one upload holds (32-bit indices; 20 MiB of vertices).
    static constexpr int maxQuads = 262144;

    QuadStream() = default;
    QuadStream(const QuadStream&) = delete;
    QuadStream& operator=(const QuadStream&) = delete;
    ~QuadStream();

    /// Writes `quads` quads (1 to maxQuads) of four vertices each and returns the index of the
    /// first, or -1 when the driver could not map the buffer; leaves the vertex array and the
    /// vertex buffer bound.
    int upload(const QuadVertex* vertices, int quads);
    /// Draws quads first to first + count - 1 as triangles; the vertex array must be bound.
    void draw(int first, int count) const;
    /// Draws one quad as a triangle fan over its corners; the vertex array must be bound.
    void drawFan(int quad) const;

private:
    void create();
    /// Fresh storage for at least `quads` quads in both buffers.
    void grow(int quads);

    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int next = 0;
    int capacity = 0;
};

} // namespace Ombrix::detail
