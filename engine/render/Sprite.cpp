#include "engine/render/Sprite.hpp"

#include "engine/core/Application.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Shader.hpp"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>
#include <string>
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

[[noreturn]] void fail(const std::string& message) {
    gLogger->log(Fatal, message);
    throw std::runtime_error(message);
}

const std::shared_ptr<Texture>& checked(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        fail("Sprite texture can't be null!");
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
    Shader& shader = renderer.spriteShader;
    static_cast<void>(shader.bindAttribute("vertexPosition", 0));
    static_cast<void>(shader.bindAttribute("vertexTexCoords", 1));
    if (!shader.loadFromFile(GL_VERTEX_SHADER, "shaders/spriteShader.vert") ||
        !shader.loadFromFile(GL_FRAGMENT_SHADER, "shaders/spriteShader.frag") || !shader.link()) {
        fail("Failed to create shader for sprite!");
    }
    glUseProgram(shader.getProgram());
    glUniform1i(shader.getUniformLocation("tex0"), 0);
    updateProjection();
    EventManager::instance()->on<WindowResize>([](WindowResize&) { updateProjection(); });

    glGenVertexArrays(1, &renderer.spriteVao);
    glGenBuffers(1, &renderer.spriteVbo);
    glBindVertexArray(renderer.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.spriteVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    constexpr GLsizei stride = 4 * sizeof(float);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

void Sprite::updateProjection() {
    const GLuint program = renderer.spriteShader.getProgram();
    if (program == 0) {
        return;
    }
    const glm::mat4 matrix = projection(Application::getWidth(), Application::getHeight());
    glUseProgram(program);
    glUniformMatrix4fv(renderer.spriteShader.getUniformLocation("MVP"), 1, GL_FALSE,
                       glm::value_ptr(matrix));
}

} // namespace Ombrix
