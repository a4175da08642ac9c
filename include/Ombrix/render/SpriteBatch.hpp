#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace Ombrix {

class Texture;

namespace detail {
struct QuadVertex;
class QuadStream;
} // namespace detail

/// Draws many textured quads, from parts of a texture, scaled, rotated and tinted, in a handful
/// of draw calls: consecutive draws of one texture share a call. Coordinates are window pixels
/// (origin top left, y downwards) under the projection sprites use, which follows the window
/// size. With default options a draw is pixel-identical to Sprite::draw.
///
/// Draws are queued and reach GL when the batch is flushed: by end(), or by a draw that finds
/// the buffer full. A flush issues one draw call per run of consecutive draws of one texture,
/// in draw order, so a later draw covers an earlier one. GL state in effect at the flush
/// (blending, viewport, framebuffer) applies to all draws it submits. Like Sprite, the batch
/// leaves blending to the caller: enable it around end() for the textures' alpha to show.
/// A flush restores what it binds: the current program, the vertex array, the GL_ARRAY_BUFFER
/// binding, the active texture unit and unit 0's 2D texture.
///
/// The batch keeps its buffers between frames, so that after the first frames drawing
/// allocates nothing. Its shared program is built from "shaders/spriteBatch.vert" and
/// "shaders/spriteBatch.frag" by the first flush of any batch.
class SpriteBatch {
public:
    /// How one draw cuts, places and colours its quad.
    struct Options {
        /// x, y, width, height in texture pixels; a width or height of 0 takes the whole texture.
        glm::vec4 source{0.f, 0.f, 0.f, 0.f};
        /// Multiplies the source rectangle's size, about the pivot.
        glm::vec2 scale{1.f, 1.f};
        /// Degrees, clockwise on screen (y grows downwards), about the pivot.
        float rotation = 0.f;
        /// The pivot, in pixels of the source rectangle before scaling; it lands at (x, y).
        glm::vec2 origin{0.f, 0.f};
        /// Multiplies each texel, alpha included; components are clamped to 0-1.
        glm::vec4 tint{1.f, 1.f, 1.f, 1.f};
    };

    /// Makes no GL call: a batch may be made before the GL context exists.
    SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;
    /// Deletes the batch's GL objects; makes no GL call once the GL context is gone.
    ~SpriteBatch();

    /// Starts an empty batch: drops queued draws and zeroes the draw-call count.
    void begin();
    /// Draws the whole texture with its top-left corner at (x, y), as Sprite::draw does.
    /// Logs at Fatal and throws std::runtime_error when `texture` is empty.
    void draw(const std::shared_ptr<Texture>& texture, float x, float y);
    /// Draws with `options`, the pivot at (x, y); fails as the draw above for an empty texture.
    void draw(const std::shared_ptr<Texture>& texture, float x, float y, const Options& options);
    /// Submits what was drawn since begin(). Throws std::runtime_error from the first flush of
    /// the process when the program cannot be built; later flushes then draw nothing. Needs the
    /// GL context: before it exists a flush logs that at Error and drops its draws, and the
    /// first flush with a context builds the program.
    void end();
    /// Draw calls issued between the last begin() and end().
    [[nodiscard]] int getDrawCalls() const { return drawCalls; }

private:
    /// Consecutive draws of one texture: quads first to first + count - 1.
    struct Run {
        std::shared_ptr<Texture> texture;
        int first;
        int count;
    };

    void flush();

    std::vector<detail::QuadVertex> vertices;
    std::vector<Run> runs;
    int quads = 0;
    int drawCalls = 0;
    // Held apart so that this header needs neither GL nor the stream's own header.
    std::unique_ptr<detail::QuadStream> stream;
};

} // namespace Ombrix
