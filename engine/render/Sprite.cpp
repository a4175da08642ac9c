#include "engine/render/QuadProgram.hpp"
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace Ombrix {
namespace {

struct Renderer {
    bool rendererReady = false;
    Shader spriteShader;
    GLuint spriteVao = 0;
    GLuint spriteVbo = 0;
};

Renderer renderer;

const std::shared_ptr<Texture>& checked(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        throwFatal("Sprite texture can't be null!");
    }
    return texture;
}

} // namespace

Sprite::Sprite(std::shared_ptr<Texture> texture, float x, float y)
    : texture(std::move(texture)), x(x), y(y) {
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
    return glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
}

Sprite::Quad Sprite::makeQuad(const Texture& texture, float x, float y) {
    const auto w = static_cast<float>(texture.getWidth());
    const auto h = static_cast<float>(texture.getHeight());
    // Texture row 0 is the image's first row, so v grows downwards like window y.
    return {x, y, 0.0f, 0.0f, x, y + h, 0.0f, 1.0f, x + w, y + h, 1.0f, 1.0f, x + w, y, 1.0f, 0.0f};
}

void Sprite::updateVertices() {
    vertices = makeQuad(*texture, x, y);
}

void Sprite::drawQuad(const Quad& vertices, const Texture& texture) {
    if (!renderer.rendererReady) {
        initRenderer();
    }
    if (renderer.spriteShader.getProgram() == 0) {
        return;
    }
    glUseProgram(renderer.spriteShader.getProgram());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    glBindVertexArray(renderer.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Quad), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void Sprite::initRenderer() {
    // Set first: a failed set-up is never retried.
    renderer.rendererReady = true;
    detail::buildQuadProgram(renderer.spriteShader, "shaders/spriteShader.vert",
                             "shaders/spriteShader.frag", "Failed to create shader for sprite!");
    updateProjection();
    // Kept by the manager for the rest of the process.
    static_cast<void>(EventManager::instance()->on<WindowResize>(
        [](WindowResize&) { updateProjection(); }, Registration::Strong));

    glGenVertexArrays(1, &renderer.spriteVao);
    glGenBuffers(1, &renderer.spriteVbo);
    glBindVertexArray(renderer.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.spriteVbo);
    detail::describeQuadVertices();
}

void Sprite::updateProjection() {
    detail::uploadProjection(renderer.spriteShader);
}

} // namespace Ombrix
