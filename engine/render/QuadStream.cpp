#include "engine/render/QuadStream.hpp"

#include "engine/render/CurrentContext.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Ombrix::detail {
namespace {

constexpr int firstCapacity = 256;
constexpr GLsizei stride = sizeof(QuadVertex);

const void* offsetOf(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

QuadStream::~QuadStream() {
    // A batch still owned at shut-down is released after the context is gone.
    if (vertexArray != 0 && detail::hasGlContext()) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

void QuadStream::upload(const QuadVertex* vertices, int quads) {
    if (quads > capacity) {
        grow(quads);
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Orphaning the storage lets the driver keep the previous contents for draws still queued
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity) * 4 * stride, nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads) * 4 * stride, vertices);
}

void QuadStream::draw(int first, int count) const {
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT,
                   offsetOf(static_cast<std::size_t>(first) * 6 * sizeof(GLushort)));
}

void QuadStream::grow(int quads) {
    if (vertexArray == 0) {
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
    }
    capacity = firstCapacity;
    while (capacity < quads) {
        capacity *= 2;
    }
    capacity = std::min(capacity, maxQuads);

    std::vector<GLushort> indices;
    indices.reserve(static_cast<std::size_t>(capacity) * 6);
    for (int quad = 0; quad < capacity; ++quad) {
        const auto corner = static_cast<GLushort>(quad * 4);
        for (const int offset : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<GLushort>(corner + offset));
        }
    }
    glBindVertexArray(vertexArray);
    // The element buffer binding is part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

} // namespace Ombrix::detail
