/*
 * Streams quads into one GL vertex buffer drawn through a fixed index buffer. create() makes the
 * vertex array, both buffers and the three attribute layouts on the first upload. upload() appends
 * each batch after the previous one and maps just that range, replacing the storage when the batch
 * would run past its end. draw() and drawFan() then address the uploaded quads by the index
 * upload() returned.
 */
#include "engine/render/QuadStream.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Ombrix::detail {
namespace {

// 20 bytes a vertex (four floats and four tint bytes), so 80 a quad.
constexpr GLsizei stride = sizeof(QuadVertex);
constexpr GLsizeiptr quadBytes = 4 * stride;
constexpr int initialQuads = 16384;

const void* offsetOf(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

// Owned by the render context, which goes before its GL context does.
QuadStream::~QuadStream() {
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

int QuadStream::upload(const QuadVertex* vertices, int quads) {
    if (vertexArray == 0) {
        create();
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    // Too big for the buffer: grow() gives both buffers new storage and starts at quad 0. When it
    // fits but not after next (capacity 16,384, next 16,000 and 500 quads would end at 16,500),
    // the storage is replaced and writing starts at 0.
    if (quads > capacity) {
        grow(quads);
        access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    } else if (next + quads > capacity) {
        // Fresh storage: the driver keeps the old one for the draws that still read it.
        glBufferData(GL_ARRAY_BUFFER, capacity * quadBytes, nullptr, GL_STREAM_DRAW);
        next = 0;
        access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    }
    // Unsynchronised: this range has not been written since the storage was fresh, so no
    // queued draw reads it.
    void* target = glMapBufferRange(GL_ARRAY_BUFFER, next * quadBytes, quads * quadBytes, access);
    if (target == nullptr) {
        return -1;
    }
    std::memcpy(target, vertices, static_cast<std::size_t>(quads * quadBytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    const int first = next;
    next += quads;
    return first;
}

// Each quad takes six four-byte indices, so quad 10 starts 240 bytes into the index buffer, at
// vertex 40.
void QuadStream::draw(int first, int count) const {
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT,
                   offsetOf(static_cast<std::size_t>(first) * 6 * sizeof(GLuint)));
}

void QuadStream::drawFan(int quad) const {
    glDrawArrays(GL_TRIANGLE_FAN, quad * 4, 4);
}

void QuadStream::create() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(QuadVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offsetOf(offsetof(QuadVertex, tint)));
    // The element buffer binding is part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    grow(initialQuads);
}

void QuadStream::grow(int quads) {
    // Doubles from at least 16,384 up to maxQuads: 40,000 quads give 16,384, then 32,768, then
    // 65,536.
    capacity = std::max(initialQuads, capacity);
    while (capacity < quads) {
        capacity = std::min(capacity * 2, maxQuads);
    }
    glBufferData(GL_ARRAY_BUFFER, capacity * quadBytes, nullptr, GL_STREAM_DRAW);
    next = 0;
    std::vector<GLuint> indices;
    indices.reserve(static_cast<std::size_t>(capacity) * 6);
    for (int quad = 0; quad < capacity; ++quad) {
        const auto corner = static_cast<GLuint>(quad * 4);
        for (const GLuint offset : {0U, 1U, 2U, 0U, 2U, 3U}) {
            indices.push_back(corner + offset);
        }
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
}

} // namespace Ombrix::detail
