#pragma once

#include <Ombrix/render/Texture.hpp>

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

namespace Ombrix {

/// Draws a texture texel for pixel as a screen-aligned quad, top-left corner at a point in
/// window pixels (y downwards). All sprites share one renderer, set up by the first draw.
class Sprite {
public:
    /// Four vertices of x, y, u, v, drawn as a triangle fan.
    using Quad = std::array<float, 16>;

    /// Logs at Fatal and throws std::runtime_error when `texture` is empty. Makes no GL call.
    Sprite(std::shared_ptr<Texture> texture, float x, float y);
    virtual ~Sprite() = default;

    /// Draws the sprite. Throws std::runtime_error when the renderer cannot be set up. Needs the
    /// GL context: before it exists a draw logs that at Error and draws nothing, and the first
    /// draw with a context sets the renderer up.
    void draw() const;
    /// Draws `texture` at (x, y) without keeping a sprite; throws as the constructor does
    /// for an empty texture, before any GL call, and otherwise fails as draw() does.
    static void draw(const std::shared_ptr<Texture>& texture, float x, float y);

    /// The window projection: pixels (origin top left, y down) to clip space.
    [[nodiscard]] static glm::mat4 projection(int width, int height);

private:
    static Quad makeQuad(const Texture& texture, float x, float y);
    void updateVertices();
    static void drawQuad(const Quad& vertices, const Texture& texture);
    static void initRenderer();
    static void updateProjection();

    std::shared_ptr<Texture> texture;
    float x;
    float y;
    Quad vertices{};
};

} // namespace Ombrix
