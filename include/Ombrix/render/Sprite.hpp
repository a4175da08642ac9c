#pragma once

#include <Ombrix/render/Texture.hpp>

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

namespace Ombrix {

/// Draws a texture texel for pixel as a screen-aligned quad, top-left corner at a point in
/// window pixels (y downwards), or in world coordinates under a view (Renderer::setView). All
/// sprites share the render context's sprite program, built by the first draw.
class Sprite {
public:
    /// Four vertices of x, y, u, v, drawn as a triangle fan.
    using Quad = std::array<float, 16>;

    /// Logs at Fatal and throws std::runtime_error when `texture` is empty. Makes no GL call.
    Sprite(std::shared_ptr<Texture> texture, float x, float y);
    virtual ~Sprite() = default;

    /// Draws the sprite. Throws std::runtime_error from the first draw when the program cannot
    /// be built; later draws then draw nothing. Without a render context logs an Error line and
    /// draws nothing.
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

    std::shared_ptr<Texture> texture;
    float x;
    float y;
    Quad vertices{};
};

} // namespace Ombrix
