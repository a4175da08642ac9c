/*
 * Draws one textured quad straight away. The constructor checks the texture and builds the quad
 * once, draw() sends that quad, and the static draw builds one for a given texture and position.
 * drawQuad needs a current render context and a usable sprite program, else it draws nothing; it
 * turns the quad's sixteen floats into four white corners and streams them as one fan.
 */
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <utility>

namespace Ombrix {
namespace {

// Returns the same reference, so a caller may dereference it right after the check.
const std::shared_ptr<Texture>& checked(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        throwFatal("Sprite texture can't be null!");
    }
    return texture;
}

} // namespace

Sprite::Sprite(std::shared_ptr<Texture> texture, float x, float y)
    : texture(std::move(texture)), x(x), y(y) {
    // Checks the member, since the parameter was moved from.
    checked(this->texture);
    updateVertices();
}

void Sprite::draw() const {
    drawQuad(vertices, *texture);
}

void Sprite::draw(const std::shared_ptr<Texture>& texture, float x, float y) {
    const Texture& checkedTexture = *checked(texture);
    drawQuad(makeQuad(checkedTexture, x, y), checkedTexture);
}

glm::mat4 Sprite::projection(int width, int height) {
    // Top at 0 and bottom at height, so y grows downwards from the top left corner, as in a
    // window.
    return glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
}

Sprite::Quad Sprite::makeQuad(const Texture& texture, float x, float y) {
    // The quad holds x, y, u and v for each corner, in the order top left, bottom left, bottom
    // right, top right.
    const auto w = static_cast<float>(texture.getWidth());
    const auto h = static_cast<float>(texture.getHeight());
    // Texture row 0 is the image's first row, so v grows downwards like window y.
    return {x, y, 0.0f, 0.0f, x, y + h, 0.0f, 1.0f, x + w, y + h, 1.0f, 1.0f, x + w, y, 1.0f, 0.0f};
}

void Sprite::updateVertices() {
    vertices = makeQuad(*texture, x, y);
}

void Sprite::drawQuad(const Quad& vertices, const Texture& texture) {
    detail::RenderContext* render = detail::RenderContext::require("Sprite::draw");
    // A program whose use returns 0 cannot draw, so nothing is sent.
    if (render == nullptr || render->spriteProgram().use(*render) == 0) {
        return;
    }
    render->applyBlendMode();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    detail::QuadVertex corners[4];
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = {vertices[4 * i],
                      vertices[4 * i + 1],
                      vertices[4 * i + 2],
                      vertices[4 * i + 3],
                      {255, 255, 255, 255}};
    }
    detail::QuadStream& stream = render->stream();
    // A negative index means the stream took nothing, and no draw is made.
    if (const int quad = stream.upload(corners, 1); quad >= 0) {
        stream.drawFan(quad);
    }
}

} // namespace Ombrix
