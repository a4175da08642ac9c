// Frames of 10,000 smooth shapes through SpriteBatch: filled rectangles (kind:0) and circles of
// radius 8 (kind:1); and the same vertices through one indexed draw written here in plain GL,
// the floor for drawing them. SfmlShapeBench.cpp draws the frames with sf::RectangleShape and
// sf::CircleShape, and with one sf::VertexArray of triangles.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include "engine/render/QuadStream.hpp"
#include "engine/render/ShapeBuilder.hpp"
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace OmbrixBench;

// Red cycles over 4 values and blue over 3, repeating every 12 shapes. For i = 5, red is 0.25 + 1
// × 0.25 = 0.5, blue is 1 − 2 × 0.25 = 0.5, and alpha is always 0.75.
glm::vec4 colourOf(std::size_t i) {
    return {0.25f + static_cast<float>(i % 4) * 0.25f, 0.5f,
            1.0f - static_cast<float>(i % 3) * 0.25f, 0.75f};
}

template <typename Prepare, typename Submit>
void frames(benchmark::State& state, const Prepare& prepare, const Submit& submit) {
    CpuSplit split;
    // Blending is enabled around prepare and submit and disabled before presenting, so the frame
    // leaves blending off. presentOmbrixWindow waits on glFinish, so the driver's work counts in
    // the frame.
    runFrames(state, [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        split.prepare(prepare);
        split.submit(submit);
        glDisable(GL_BLEND);
        presentOmbrixWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["shapes"] = shapeCount;
}

void OmbrixShapes(benchmark::State& state) {
    // The fresh render context gives the batch no blend mode or view left over from an earlier
    // benchmark.
    useOmbrixWindow();
    const bool circles = state.range(0) != 0;
    const auto positions = shapePositions();
    Ombrix::SpriteBatch batch;
    frames(
        state,
        [&] {
            // begin and every shape call count as preparation, and end alone as submission.
            batch.begin();
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const Point& p = positions[i];
                if (circles) {
                    batch.drawCircle({p.x, p.y}, circleRadius, colourOf(i));
                } else {
                    batch.drawRect({p.x, p.y, rectWidth, rectHeight}, colourOf(i));
                }
            }
        },
        [&] { batch.end(); });
    // The draw-call count is read once, after all frames have run.
    state.counters["draw_calls"] = batch.getDrawCalls();
}

// No compile status is checked here; a shader that fails to compile shows up only as the failed
// link checked below.
GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The batch's own vertices for the frame, made once by the batch's builder, refilled each frame
// and drawn with one indexed call by a program that only multiplies alpha by the coverage.
void BareShapeBatch(benchmark::State& state) {
    useOmbrixWindow();
    const bool circles = state.range(0) != 0;
    const auto positions = shapePositions();
    Ombrix::detail::ShapeBuilder builder;
    std::vector<Ombrix::detail::QuadVertex> made;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Clearing per shape makes quads() yield only this shape's corners, which are appended to
        // made.
        builder.clear();
        const Point& p = positions[i];
        if (circles) {
            builder.circle({p.x, p.y}, circleRadius, circleRadius);
        } else {
            builder.rect({p.x, p.y}, {rectWidth, rectHeight});
        }
        const glm::vec4 c = colourOf(i);
        // The bytes are truncated: alpha 0.75 × 255 = 191.25 becomes 191, and 0.5 × 255 = 127.5
        // becomes 127.
        const std::array<std::uint8_t, 4> tint{
            static_cast<std::uint8_t>(c.r * 255.0f), static_cast<std::uint8_t>(c.g * 255.0f),
            static_cast<std::uint8_t>(c.b * 255.0f), static_cast<std::uint8_t>(c.a * 255.0f)};
        for (const Ombrix::detail::ShapeCorner& corner : builder.quads()) {
            // The fields follow the attribute offsets set below: position at byte 0, coverage and
            // an unused zero at byte 8, tint at byte 16.
            made.push_back({corner.at.x, corner.at.y, corner.coverage, 0.0f, tint});
        }
    }
    const GLuint program = glCreateProgram();
    // The tint is flat, so it is not interpolated; only the coverage varies across a triangle.
    const GLuint vertex = compile(GL_VERTEX_SHADER, R"(#version 330 core
        layout(location = 0) in vec2 position;
        layout(location = 1) in vec2 coverage;
        layout(location = 2) in vec4 colour;
        uniform mat4 projection;
        out float covered;
        flat out vec4 tint;
        void main() {
            covered = coverage.x;
            tint = colour;
            gl_Position = projection * vec4(position, 0.0, 1.0);
        })");
    // Alpha is the tint's alpha scaled by the interpolated coverage; the colour channels pass
    // through.
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, R"(#version 330 core
        in float covered;
        flat in vec4 tint;
        out vec4 colour;
        void main() { colour = vec4(tint.rgb, tint.a * covered); })");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        state.SkipWithError("cannot link the bare shapes' program");
        return;
    }
    glUseProgram(program);
    // The projection is the one the engine's sprites use for this window size, so vertices in
    // window pixels land where the batch puts them.
    const glm::mat4 projection = Ombrix::Sprite::projection(windowWidth, windowHeight);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    constexpr GLsizei stride = sizeof(Ombrix::detail::QuadVertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    // Normalising maps the tint bytes to 0 to 1, so 191 reads as about 0.749.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(16));
    std::vector<GLuint> indices;
    // Each four corners make two triangles sharing the diagonal 0–2; quad 2 gives 8, 9, 10, 8, 10,
    // 11. The indices are uploaded once as static, and only the vertices are streamed per frame.
    for (std::size_t quad = 0; quad < made.size() / 4; ++quad) {
        for (const GLuint corner : {0U, 1U, 2U, 0U, 2U, 3U}) {
            indices.push_back(static_cast<GLuint>(quad * 4) + corner);
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // The byte size uses 4, the size of a GLuint.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    std::vector<Ombrix::detail::QuadVertex> vertices(made.size());
    frames(
        state, [&] { std::copy(made.begin(), made.end(), vertices.begin()); },
        [&] {
            glUseProgram(program);
            glBindVertexArray(vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            // Each frame re-uploads the whole vertex buffer as stream data and draws every quad
            // with a single indexed call.
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])),
                         vertices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                           nullptr);
        });
    // Each quad has four corners in made, so this counts quads, not shapes.
    state.counters["quads"] = static_cast<double>(made.size() / 4);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
}

} // namespace

// kind 0 draws rectangles and kind 1 circles of radius 8.
BENCHMARK(OmbrixShapes)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BareShapeBatch)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
