// Frames of 4,096 blended 64 × 64 sprites through SpriteBatch: of one texture, alternating between
// two textures (one draw call each; Sprite::draw too), and cut from one sheet with rotation and
// tint; and the one-texture frame through a bare indexed-quad batch written here, the floor a
// batch can reach on this driver. SfmlBatchBench.cpp draws the one-texture frame with
// sf::VertexArray, and RenderBench.cpp with Sprite::draw, in the same run.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace OmbrixBench;
using Ombrix::SpriteBatch;

// One blended frame per iteration: clear, prepare the sprites, submit them, present. The calling
// thread's CPU time of the middle two is reported apart.
template <typename Prepare, typename Submit>
void blendedFrames(benchmark::State& state, const Prepare& prepare, const Submit& submit) {
    // Prepare and submit CPU time are summed on separate counters for every frame, warm-up frames
    // included; endFrame below resets both once the warm-up ends.
    CpuSplit split;
    // runFrames calls this frame warmUpFrames times untimed before the timed loop, so the same
    // body serves both.
    runFrames(state, [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        // Blending is switched on only around the sprite work and off again before presenting, so
        // the window is left without blending between frames.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        split.prepare(prepare);
        split.submit(submit);
        glDisable(GL_BLEND);
        presentOmbrixWindow();
        // On the fifth call (warmUpFrames = 5) the totals are zeroed, so report divides only the
        // timed frames' time by frames minus 5.
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["sprites"] = batchSprites;
}

// On failure this marks the benchmark skipped and returns null; each caller must then return
// without running any frame.
std::shared_ptr<Ombrix::Texture> load(benchmark::State& state, const char* path) {
    auto texture = Ombrix::Texture::load(path);
    if (!texture) {
        state.SkipWithError("cannot load an image");
    }
    return texture;
}

// The worst case's two textures, taken in turn by sprite index.
struct TwoTextures {
    std::shared_ptr<Ombrix::Texture> first;
    std::shared_ptr<Ombrix::Texture> second;

    // Even indices take the first texture and odd ones the second, so no two consecutive sprites
    // share a texture: sprite 0 first, 1 second, 2 first.
    const std::shared_ptr<Ombrix::Texture>& forSprite(std::size_t index) const {
        return index % 2 == 0 ? first : second;
    }
};

std::optional<TwoTextures> loadTwoTextures(benchmark::State& state) {
    // Both loads run even when the first fails, so a missing image may report its error twice
    // before the null check.
    TwoTextures textures{load(state, spriteImage), load(state, secondSpriteImage)};
    if (!textures.first || !textures.second) {
        return std::nullopt;
    }
    return textures;
}

void OmbrixBatch(benchmark::State& state) {
    useOmbrixWindow();
    const auto texture = load(state, spriteImage);
    if (!texture) {
        return;
    }
    // The 4,096 positions are built once, outside the timed loop; every frame submits the same
    // scene.
    const auto positions = spritePositions(batchSprites);
    SpriteBatch batch;
    blendedFrames(
        state,
        [&] {
            batch.begin();
            for (const Point& p : positions) {
                batch.draw(texture, p.x, p.y);
            }
        },
        [&] { batch.end(); });
    // Read once after the last frame, so the counter shows the batch's figure as it stands then.
    state.counters["draw_calls"] = batch.getDrawCalls();
}

// OmbrixBatch as a game writes it without GL (the blend mode chosen through the Renderer),
// and with view:1 through a view moved by a few pixels.
void OmbrixBatchThroughRenderer(benchmark::State& state) {
    useOmbrixWindow();
    const auto texture = load(state, spriteImage);
    if (!texture) {
        return;
    }
    // range(0) is the view argument registered below: 0 keeps the default view; 1 centres a
    // window-sized view 7 pixels right of and 5 pixels above the middle, which shifts the scene
    // without scaling it.
    if (state.range(0) != 0) {
        Ombrix::Renderer::setView(Ombrix::View(
            {windowWidth / 2.0f + 7.0f, windowHeight / 2.0f - 5.0f}, {windowWidth, windowHeight}));
    }
    const auto positions = spritePositions(batchSprites);
    SpriteBatch batch;
    CpuSplit split;
    runFrames(state, [&] {
        // The clear and the blend mode are set outside the split, so they count toward wall time
        // but not toward prepare_us or submit_us.
        Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
        split.prepare([&] {
            batch.begin();
            for (const Point& p : positions) {
                batch.draw(texture, p.x, p.y);
            }
        });
        split.submit([&] { batch.end(); });
        presentOmbrixWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["sprites"] = batchSprites;
}

void OmbrixBatchTwoTextures(benchmark::State& state) {
    useOmbrixWindow();
    const auto textures = loadTwoTextures(state);
    if (!textures) {
        return;
    }
    const auto positions = spritePositions(batchSprites);
    SpriteBatch batch;
    blendedFrames(
        state,
        [&] {
            batch.begin();
            for (std::size_t i = 0; i < positions.size(); ++i) {
                batch.draw(textures->forSprite(i), positions[i].x, positions[i].y);
            }
        },
        [&] { batch.end(); });
    state.counters["draw_calls"] = batch.getDrawCalls();
}

// The same worst case through Sprite::draw, which makes a draw call per sprite anyway.
void SpriteDrawTwoTextures(benchmark::State& state) {
    useOmbrixWindow();
    const auto textures = loadTwoTextures(state);
    if (!textures) {
        return;
    }
    const auto positions = spritePositions(batchSprites);
    blendedFrames(
        state, [] {},
        [&] {
            for (std::size_t i = 0; i < positions.size(); ++i) {
                Ombrix::Sprite::draw(textures->forSprite(i), positions[i].x, positions[i].y);
            }
        });
}

void OmbrixBatchSheet(benchmark::State& state) {
    useOmbrixWindow();
    const auto sheet = load(state, sheetImage);
    if (!sheet) {
        return;
    }
    const auto positions = spritePositions(batchSprites);
    std::vector<SpriteBatch::Options> options(positions.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The frame cycles through the sheet's eight cells; for i = 13, frame 5 lies in column 1
        // and row 1, giving the source rectangle (64, 64, 64, 64).
        const auto frame = static_cast<int>(i % sheetFrames);
        const auto size = static_cast<float>(spriteSize);
        options[i].source = {static_cast<float>(frame % sheetColumns) * size,
                             static_cast<float>(frame / sheetColumns) * size, size, size};
        options[i].origin = {size / 2.0f, size / 2.0f};
        // Angles step by 37 degrees and wrap: i = 10 gives 370 % 360 = 10.
        options[i].rotation = static_cast<float>((i * 37) % 360);
        // Red takes 0.5, 0.75 or 1.0 from i % 3 and green 0.5 to 1.0 in eighths from i % 5; i = 7
        // gives red 0.75 and green 0.75.
        options[i].tint = {0.5f + static_cast<float>(i % 3) * 0.25f,
                           0.5f + static_cast<float>(i % 5) * 0.125f, 1.0f, 1.0f};
    }
    SpriteBatch batch;
    blendedFrames(
        state,
        [&] {
            batch.begin();
            for (std::size_t i = 0; i < positions.size(); ++i) {
                // The pivot is the frame's centre: the same squares as the other scenes.
                batch.draw(sheet, positions[i].x + 32.0f, positions[i].y + 32.0f, options[i]);
            }
        },
        [&] { batch.end(); });
    state.counters["draw_calls"] = batch.getDrawCalls();
}

// Compile errors are not read here; a failed stage shows up as the link failure checked below.
GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// What one writes by hand for many quads of one texture: positions and texture coordinates
// only, refilled each frame, and indices made once.
void BareQuadBatch(benchmark::State& state) {
    useOmbrixWindow();
    const auto texture = load(state, spriteImage);
    if (!texture) {
        return;
    }
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, R"(#version 330 core
        layout(location = 0) in vec2 position;
        layout(location = 1) in vec2 texCoords;
        uniform mat4 projection;
        out vec2 uv;
        void main() {
            uv = texCoords;
            gl_Position = projection * vec4(position, 0.0, 1.0);
        })");
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, R"(#version 330 core
        in vec2 uv;
        uniform sampler2D image;
        out vec4 colour;
        void main() { colour = texture(image, uv); })");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        state.SkipWithError("cannot link the bare batch's program");
        return;
    }
    glUseProgram(program);
    // The same pixel projection the engine's sprites use, so the quads land on the same pixels as
    // SpriteBatch's.
    const glm::mat4 projection = Ombrix::Sprite::projection(windowWidth, windowHeight);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    // The sampler reads texture unit 0, the unit the submit step activates before binding the
    // image.
    glUniform1i(glGetUniformLocation(program, "image"), 0);

    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Each vertex is four floats (16 bytes): position x, y at offset 0, then u, v at offset 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    std::vector<std::uint16_t> indices;
    // Quad q uses vertices 4q to 4q+3 as triangles (0,1,2) and (0,2,3); for 4,096 quads the
    // largest index is 16,383, within the 16-bit index type's limit of 65,535.
    for (int quad = 0; quad < batchSprites; ++quad) {
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(quad * 4 + corner));
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // 24,576 indices of 2 bytes, uploaded once; the element buffer binding is kept in the vertex
    // array, so later frames bind only the vertex array.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);

    const auto positions = spritePositions(batchSprites);
    // Sixteen floats per sprite: four corners, each with x, y, u and v.
    std::vector<float> vertices(positions.size() * 16);
    const auto size = static_cast<float>(spriteSize);
    blendedFrames(
        state,
        [&] {
            float* v = vertices.data();
            for (const Point& p : positions) {
                // Corners run top-left, bottom-left, bottom-right, top-right with texture
                // coordinates (0,0), (0,1), (1,1), (1,0), so the index pattern draws top-left,
                // bottom-left, bottom-right and top-left, bottom-right, top-right.
                const float quad[16] = {p.x,        p.y,        0, 0, p.x,        p.y + size, 0, 1,
                                        p.x + size, p.y + size, 1, 1, p.x + size, p.y,        1, 0};
                std::copy(quad, quad + 16, v);
                v += 16;
            }
        },
        [&] {
            // All GL calls sit in the submit step, so the upload and the driver's draw work are
            // timed as submit_us, while filling the vector counts as prepare_us.
            glUseProgram(program);
            glBindVertexArray(vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            // Respecifies the whole vertex store every frame: 4,096 × 16 × 4 = 262,144 bytes.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4),
                         vertices.data(), GL_STREAM_DRAW);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture->getId());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                           nullptr);
        });
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
}

} // namespace

// Real time makes each iteration's figure the wall time of a whole frame, presenting included,
// rather than the main thread's CPU time alone.
BENCHMARK(OmbrixBatch)->UseRealTime()->Unit(benchmark::kMillisecond);
// Registered twice, as view:0 and view:1, which the benchmark reads through state.range(0).
BENCHMARK(OmbrixBatchThroughRenderer)
    ->ArgName("view")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixBatchTwoTextures)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpriteDrawTwoTextures)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixBatchSheet)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareQuadBatch)->UseRealTime()->Unit(benchmark::kMillisecond);
