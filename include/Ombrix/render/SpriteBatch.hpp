#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ombrix {

class Font;
class Shader;
class Texture;

namespace detail {
class GlyphCache;
struct GlyphQuad;
struct QuadVertex;
class ShapeBuilder;
} // namespace detail

/// Draws many textured quads, from parts of a texture, scaled, rotated and tinted, in a handful
/// of draw calls: consecutive draws of one texture share a call. Coordinates are window pixels
/// (origin top left, y downwards), or world coordinates under a view (Renderer::setView), as
/// for sprites. With default options a draw is pixel-identical to Sprite::draw.
///
/// Draws are queued and reach GL when the batch is flushed: by end(), or by a draw that finds
/// the batch full. A flush issues one draw call per run of consecutive draws of one texture,
/// in draw order, so a later draw covers an earlier one. What is in force at the flush (the
/// target, the view, the blend mode) applies to all draws it submits. Until the game chooses a
/// blend mode, the batch leaves blending as it is, as Sprite does.
/// A flush restores what it binds: the current program, the vertex array, the GL_ARRAY_BUFFER
/// binding, the active texture unit and unit 0's 2D texture.
///
/// The batch keeps its vertices between frames, so that after the first frames drawing
/// allocates nothing; it holds no GL object. Its program, shared by all batches, is built from
/// "shaders/spriteBatch.vert" and "shaders/spriteBatch.frag" by the first flush; text draws with
/// "shaders/spriteBatch.vert" and "shaders/textBatch.frag", which keep to the glyphs' own pixels
/// in every blend mode, and colour glyphs (emoji) with "shaders/colourText.frag", which keeps
/// their own colours and takes only the alpha of the text's colour.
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
    ~SpriteBatch();

    /// Starts an empty batch: drops queued draws and zeroes the draw-call count.
    void begin();
    /// Draws the whole texture with its top-left corner at (x, y), as Sprite::draw does.
    /// Logs at Fatal and throws std::runtime_error when `texture` is empty.
    void draw(const std::shared_ptr<Texture>& texture, float x, float y);
    /// Draws with `options`, the pivot at (x, y); fails as the draw above for an empty texture.
    void draw(const std::shared_ptr<Texture>& texture, float x, float y, const Options& options);
    /// Draws `utf8` in `font` as Font::draw places it (first baseline at `y`, lines from `x`),
    /// in `colour`, in draw order with the sprites; glyphs on one atlas page share a draw call
    /// with each other and with the text drawn next to them. Blending is the caller's, as for
    /// sprites: text needs source-alpha blending on around end(). New glyphs reach the atlas's
    /// textures at the flush, one upload per page written. Logs at Fatal and throws
    /// std::runtime_error when `font` is empty; without a render context logs an Error line and
    /// queues nothing.
    void drawText(const std::shared_ptr<Font>& font, float x, float y, const std::string& utf8,
                  const glm::vec4& colour);
    /// Submits what was drawn since begin(). Throws std::runtime_error from the first flush
    /// when the program cannot be built; later flushes then draw nothing. Without a render
    /// context logs an Error line and drops the draws.
    void end();
    /// Later draws (sprites and text alike) go through `shader`, a fragment stage made by
    /// Shader::loadFragment or Shader::fromFragmentSource, until another is set; nullptr goes
    /// back to the engine's own. A change between draws keeps their order and starts a new draw
    /// call. A shader made otherwise is refused with an Error line, and the engine's own drawn
    /// with. Uniforms are read at the flush: set them before end() for the draws of this batch.
    void setShader(const std::shared_ptr<Shader>& shader);

    /// Draw calls issued between the last begin() and end().
    [[nodiscard]] int getDrawCalls() const { return drawCalls; }
    /// Bytes the batch keeps for its buffers between frames. They grow to what a frame needs
    /// and are cut back once 256 end()s in a row all needed far less.
    [[nodiscard]] std::size_t getBufferBytes() const;

    /// Shapes, in one colour each, straight (not premultiplied) RGBA 0-1, blended as sprites
    /// are; the part of each pixel a shape covers multiplies its alpha. They use no texture:
    /// they share the draw call of whatever was drawn before them, sprites or text, and keep
    /// draw order. Coordinates and thicknesses are in the units of sprites' positions, which
    /// the view scales; edges are smoothed over one pixel of the target as the view in force at
    /// the draw maps it. A negative size, a thickness or radius of 0 or less, too few points,
    /// or a coordinate or colour that is not a finite number draws nothing and logs one Warning
    /// line per batch; a rectangle of no width or height draws nothing, rightly, unwarned.
    /// A rectangle: x, y of its top-left corner, width, height.
    void drawRect(const glm::vec4& rect, const glm::vec4& colour);
    /// The band `thickness` wide inside the rectangle's edges; filled when it meets itself.
    void drawRectOutline(const glm::vec4& rect, float thickness, const glm::vec4& colour);
    /// A straight line with square-cut ends at `from` and `to`, `thickness` across.
    void drawLine(const glm::vec2& from, const glm::vec2& to, float thickness,
                  const glm::vec4& colour);
    /// Lines through `points` joined by mitres, bevelled where a mitre would reach more than
    /// four half thicknesses from its point; `closed` joins the last point to the first.
    void drawPolyline(const std::vector<glm::vec2>& points, float thickness,
                      const glm::vec4& colour, bool closed = false);
    void drawCircle(const glm::vec2& centre, float radius, const glm::vec4& colour);
    /// The ring `thickness` wide inside the circle's edge, as drawRectOutline's band.
    void drawCircleOutline(const glm::vec2& centre, float radius, float thickness,
                           const glm::vec4& colour);
    /// Any simple polygon, convex or not, in either winding.
    void drawPolygon(const std::vector<glm::vec2>& points, const glm::vec4& colour);
    /// Smooth edges (the default), or hard ones for pixel art: a pixel is lit when its centre
    /// is inside the shape. Applies to the shapes drawn after it.
    void setSmoothShapes(bool smooth);

private:
    friend class Font;

    /// Consecutive draws of one texture: quads first to first + count - 1. `owner` keeps the
    /// texture alive until the run is submitted: a Texture, or the glyph atlas.
    struct Run {
        std::shared_ptr<const void> owner;
        unsigned int texture;
        bool glyphs;                    // a page of the glyph atlas
        bool colour;                    // a page of colour glyphs
        std::shared_ptr<Shader> shader; // a game's, or null for the engine's
        int first;
        int count;
    };

    void drawGlyphs(const Font& font, float x, float y, const std::string& utf8,
                    const glm::vec4& colour);
    /// Room for one more quad of `texture`, in a run of its own unless the last run has it;
    /// returns the quad's four vertices.
    detail::QuadVertex* nextQuad(const std::shared_ptr<const void>& owner, unsigned int texture,
                                 bool glyphs, bool colour = false);
    void flush();
    void fitBuffers();
    /// Sets the builder up for the view in force; false, after one Warning line per batch,
    /// when `valid` is false.
    bool startShape(const char* operation, bool valid);
    /// Queues the builder's quads in `colour`.
    void queueShape(const glm::vec4& colour);

    std::vector<detail::QuadVertex> vertices;
    std::vector<Run> runs;
    // Kept for its capacity, like the vertices.
    std::vector<detail::GlyphQuad> glyphQuads;
    // The atlases whose new glyphs the next flush uploads.
    std::vector<std::shared_ptr<detail::GlyphCache>> glyphCaches;
    std::shared_ptr<Shader> shader;
    // The fonts of the text queued: a font's glyphs leave the atlas with it.
    std::vector<std::shared_ptr<const Font>> fonts;
    int quads = 0;
    int drawCalls = 0;
    /// The most each buffer held at once.
    struct Use {
        std::size_t quads = 0;
        std::size_t runs = 0;
        std::size_t glyphQuads = 0;
    };
    // This frame's use, and the use of the frames in a row that needed far less than the
    // buffers hold.
    Use frameUse;
    Use quietUse;
    int quietEnds = 0;
    std::unique_ptr<detail::ShapeBuilder> shapes;
    // The transform generation the builder's view follows; 0 until a shape asks for it.
    std::uint64_t shapeView = 0;
    bool shapeWarned = false;
};

} // namespace Ombrix
