#include "engine/render/BatchShader.hpp"
#include "engine/render/FontAccess.hpp"
#include "engine/render/GlyphCache.hpp"
#include "engine/render/QuadStream.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/ShapeBuilder.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ombrix {
namespace {

using detail::QuadStream;
using detail::QuadVertex;
using detail::RenderContext;

/// Puts back, when it goes, every binding a flush changes.
class BindingsRestorer {
public:
    BindingsRestorer() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    BindingsRestorer(const BindingsRestorer&) = delete;
    BindingsRestorer& operator=(const BindingsRestorer&) = delete;
    ~BindingsRestorer() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
    }

private:
    GLint program = 0;
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;
    GLint activeTexture = 0;
    GLint texture = 0;
};

std::uint8_t unitByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

const SpriteBatch::Options defaultOptions;

// A buffer is cut back to what the frames used once it held more than `slack` times their
// need for `quietFrames` frames (end()s) in a row: rare large frames cost an allocation each,
// not memory for good, and steady frames allocate nothing. Font::draw ends a frame for each
// text, so the count reaches past a game's frame of many texts.
constexpr int quietFrames = 256;
constexpr std::size_t slack = 4;
// Elements below which a buffer is never cut.
constexpr std::size_t smallBuffer = 4096;

// Whether `buffer` holds far more than `used` elements.
template <typename T> bool oversized(const std::vector<T>& buffer, std::size_t used) {
    return buffer.capacity() > smallBuffer && buffer.capacity() > slack * used;
}

// `buffer` down to `used` elements, as its size when `sized` (the vertices are used up to their
// size), else as its capacity.
template <typename T> void fit(std::vector<T>& buffer, std::size_t used, bool sized) {
    if (!oversized(buffer, used)) {
        return;
    }
    std::vector<T> fitted;
    if (sized) {
        fitted.resize(used);
    } else {
        fitted.reserve(used);
    }
    buffer.swap(fitted);
}

} // namespace

SpriteBatch::SpriteBatch() : shapes(std::make_unique<detail::ShapeBuilder>()) {}

SpriteBatch::~SpriteBatch() = default;

void SpriteBatch::begin() {
    runs.clear();
    glyphCaches.clear();
    fonts.clear();
    quads = 0;
    drawCalls = 0;
    shapeView = 0;
    shapeWarned = false;
}

void SpriteBatch::draw(const std::shared_ptr<Texture>& texture, float x, float y) {
    draw(texture, x, y, defaultOptions);
}

void SpriteBatch::draw(const std::shared_ptr<Texture>& texture, float x, float y,
                       const Options& options) {
    if (!texture) {
        throwFatal("Sprite texture can't be null!");
    }
    QuadVertex* corner = nextQuad(texture, texture->getId(), false);

    const auto textureWidth = static_cast<float>(texture->getWidth());
    const auto textureHeight = static_cast<float>(texture->getHeight());
    glm::vec4 source = options.source;
    if (source.z == 0.0f || source.w == 0.0f) {
        source = {0.0f, 0.0f, textureWidth, textureHeight};
    }
    const float u0 = source.x / textureWidth;
    const float v0 = source.y / textureHeight;
    const float u1 = (source.x + source.z) / textureWidth;
    const float v1 = (source.y + source.w) / textureHeight;
    // Corners relative to the pivot. With default options they are 0 and the texture's size
    // exactly, so the positions below are Sprite's to the bit.
    const float left = -options.origin.x * options.scale.x;
    const float top = -options.origin.y * options.scale.y;
    const float right = (source.z - options.origin.x) * options.scale.x;
    const float bottom = (source.w - options.origin.y) * options.scale.y;
    const std::array<std::uint8_t, 4> tint = {unitByte(options.tint.r), unitByte(options.tint.g),
                                              unitByte(options.tint.b), unitByte(options.tint.a)};

    // Corner order and texture coordinates as Sprite's fan: top left, bottom left, bottom
    // right, top right.
    corner[0] = {left, top, u0, v0, tint};
    corner[1] = {left, bottom, u0, v1, tint};
    corner[2] = {right, bottom, u1, v1, tint};
    corner[3] = {right, top, u1, v0, tint};
    if (options.rotation == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            corner[i].x += x;
            corner[i].y += y;
        }
    } else {
        // With y downwards this turns clockwise on screen.
        const float radians = options.rotation * 0.017453292519943295f;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        for (int i = 0; i < 4; ++i) {
            const float cx = corner[i].x;
            const float cy = corner[i].y;
            corner[i].x = x + cx * cosine - cy * sine;
            corner[i].y = y + cx * sine + cy * cosine;
        }
    }
}

void SpriteBatch::drawText(const std::shared_ptr<Font>& font, float x, float y,
                           const std::string& utf8, const glm::vec4& colour) {
    if (!font) {
        throwFatal("Text font can't be null!");
    }
    drawGlyphs(*font, x, y, utf8, colour);
    // After the glyphs, so that a flush among them leaves the font held for the rest.
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) {
        fonts.push_back(font);
    }
}

void SpriteBatch::drawGlyphs(const Font& font, float x, float y, const std::string& utf8,
                             const glm::vec4& colour) {
    // Pages get their textures here, which needs GL.
    if (RenderContext::require("SpriteBatch::drawText") == nullptr) {
        return;
    }
    glyphQuads.clear();
    detail::FontAccess::layout(font, x, y, utf8, glyphQuads);
    frameUse.glyphQuads = std::max(frameUse.glyphQuads, glyphQuads.size());
    const std::shared_ptr<detail::GlyphCache>& cache = detail::FontAccess::cache(font);
    // Quads name their page's texture now; the glyphs reach it at the flush, all at once.
    cache->makePages();
    if (std::find(glyphCaches.begin(), glyphCaches.end(), cache) == glyphCaches.end()) {
        glyphCaches.push_back(cache);
    }
    const std::array<std::uint8_t, 4> tint = {unitByte(colour.r), unitByte(colour.g),
                                              unitByte(colour.b), unitByte(colour.a)};
    for (const detail::GlyphQuad& glyph : glyphQuads) {
        QuadVertex* corner = nextQuad(cache, cache->getTexture(glyph.page), true,
                                      cache->getAtlas().isColour(glyph.page));
        corner[0] = {glyph.left, glyph.top, glyph.u0, glyph.v0, tint};
        corner[1] = {glyph.left, glyph.bottom, glyph.u0, glyph.v1, tint};
        corner[2] = {glyph.right, glyph.bottom, glyph.u1, glyph.v1, tint};
        corner[3] = {glyph.right, glyph.top, glyph.u1, glyph.v0, tint};
    }
}

QuadVertex* SpriteBatch::nextQuad(const std::shared_ptr<const void>& owner, unsigned int texture,
                                  bool glyphs, bool colour) {
    if (quads == QuadStream::maxQuads) {
        flush();
    }
    // Shapes (texture 0) join any run of their shader; a run of shapes alone takes the texture
    // drawn next. A game's shader draws them from a white texel of their own.
    if (texture == 0 && shader) {
        if (RenderContext* render = RenderContext::current()) {
            texture = render->whiteTexture();
        }
    }
    if (runs.empty() || runs.back().shader != shader ||
        (texture != 0 && runs.back().texture != texture && runs.back().texture != 0)) {
        runs.push_back({owner, texture, glyphs, colour, shader, quads, 0});
    } else if (texture != 0 && runs.back().texture == 0) {
        runs.back().owner = owner;
        runs.back().texture = texture;
        runs.back().glyphs = glyphs;
        runs.back().colour = colour;
    }
    ++runs.back().count;
    const auto needed = static_cast<std::size_t>(quads + 1) * 4;
    if (needed > vertices.size()) {
        vertices.resize(std::max(needed, vertices.size() * 2));
    }
    return vertices.data() + static_cast<std::size_t>(quads++) * 4;
}

void SpriteBatch::setShader(const std::shared_ptr<Shader>& newShader) {
    if (newShader && !detail::BatchShader::drawsBatches(*newShader)) {
        gLogger->log(Error, "SpriteBatch::setShader: the shader is no batch stage (make it with "
                            "Shader::loadFragment or Shader::fromFragmentSource); drawing with "
                            "the engine's own");
        shader.reset();
        return;
    }
    shader = newShader;
}

void SpriteBatch::end() {
    flush();
    fitBuffers();
}

std::size_t SpriteBatch::getBufferBytes() const {
    return vertices.capacity() * sizeof(QuadVertex) + runs.capacity() * sizeof(Run) +
           glyphQuads.capacity() * sizeof(detail::GlyphQuad) +
           glyphCaches.capacity() * sizeof(std::shared_ptr<detail::GlyphCache>);
}

void SpriteBatch::fitBuffers() {
    const bool wasteful = oversized(vertices, frameUse.quads * 4) ||
                          oversized(runs, frameUse.runs) ||
                          oversized(glyphQuads, frameUse.glyphQuads);
    if (!wasteful) {
        quietUse = {};
        quietEnds = 0;
    } else {
        quietUse.quads = std::max(quietUse.quads, frameUse.quads);
        quietUse.runs = std::max(quietUse.runs, frameUse.runs);
        quietUse.glyphQuads = std::max(quietUse.glyphQuads, frameUse.glyphQuads);
        if (++quietEnds == quietFrames) {
            fit(vertices, quietUse.quads * 4, true);
            fit(runs, quietUse.runs, false);
            glyphQuads.clear();
            fit(glyphQuads, quietUse.glyphQuads, false);
            quietUse = {};
            quietEnds = 0;
        }
    }
    frameUse = {};
}

void SpriteBatch::flush() {
    if (quads == 0) {
        return;
    }
    frameUse.quads = std::max(frameUse.quads, static_cast<std::size_t>(quads));
    frameUse.runs = std::max(frameUse.runs, runs.size());
    if (RenderContext* render = RenderContext::require("SpriteBatch::end")) {
        for (const std::shared_ptr<detail::GlyphCache>& cache : glyphCaches) {
            cache->upload();
        }
        const BindingsRestorer restorer;
        QuadStream& stream = render->stream();
        const int first = stream.upload(vertices.data(), quads);
        const void* current = nullptr;
        // Units a game's shader binds textures to, with what they held before.
        std::vector<std::pair<int, int>> units;
        for (std::size_t i = 0; i < runs.size() && first >= 0; ++i) {
            const Run& run = runs[i];
            if (run.shader) {
                if (run.shader.get() != current) {
                    if (current == nullptr) {
                        render->applyBlendMode();
                    }
                    detail::BatchShader::use(*run.shader, *render, units);
                    current = run.shader.get();
                }
            } else {
                // Sprites, glyph pages and colour glyph pages each have their program; one
                // whose build failed draws nothing.
                detail::QuadProgram& program =
                    !run.glyphs
                        ? render->batchProgram()
                        : (run.colour ? render->colourTextProgram() : render->textProgram());
                if (&program != current) {
                    if (program.use(*render) == 0) {
                        continue;
                    }
                    if (current == nullptr) {
                        render->applyBlendMode();
                    }
                    current = &program;
                }
            }
            glBindTexture(GL_TEXTURE_2D, run.texture);
            stream.draw(first + run.first, run.count);
            ++drawCalls;
        }
        for (const auto& [unit, texture] : units) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        }
        glActiveTexture(GL_TEXTURE0);
    }
    runs.clear();
    glyphCaches.clear();
    fonts.clear();
    quads = 0;
}

} // namespace Ombrix
