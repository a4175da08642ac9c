#include "engine/render/BatchShader.hpp"

#include "engine/render/RenderContext.hpp"
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace Ombrix::detail {
namespace {

// The batch's vertices as every batch program reads them; the tint arrives as fragColour. A
// shape's vertex has a v far below any texture's and its edge coverage in u: the game's stage
// gets the coverage in fragColour's alpha and samples the white texel the batch binds for it.
constexpr const char* vertexStage = R"(#version 400 core
in vec2 vertexPosition;
in vec2 vertexTexCoords;
in vec4 vertexTint;
uniform mat4 MVP;
out vec2 fragTexCoords;
out vec4 fragColour;
void main() {
    if (vertexTexCoords.y < -8192.0) {
        fragTexCoords = vec2(0.5);
        fragColour = vec4(vertexTint.rgb, vertexTint.a * clamp(vertexTexCoords.x, 0.0, 1.0));
    } else {
        fragTexCoords = vertexTexCoords;
        fragColour = vertexTint;
    }
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
)";

} // namespace

std::shared_ptr<Shader> BatchShader::build(const std::string& fragmentSource) {
    auto shader = std::make_shared<Shader>();
    static_cast<void>(shader->bindAttribute("vertexPosition", 0));
    static_cast<void>(shader->bindAttribute("vertexTexCoords", 1));
    static_cast<void>(shader->bindAttribute("vertexTint", 2));
    if (!shader->compile(GL_VERTEX_SHADER, vertexStage) ||
        !shader->compile(GL_FRAGMENT_SHADER, fragmentSource) || !shader->link()) {
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(shader->program);
    // Asked directly: a stage that ignores its texture has no tex0, and that is no fault.
    if (const GLint sampler = glGetUniformLocation(shader->program, "tex0"); sampler != -1) {
        glUniform1i(sampler, 0);
    }
    glUseProgram(static_cast<GLuint>(previous));
    shader->matrixLocation = glGetUniformLocation(shader->program, "MVP");
    shader->batchStage = true;
    return shader;
}

bool BatchShader::drawsBatches(const Shader& shader) {
    return shader.batchStage && shader.program != 0;
}

void BatchShader::use(Shader& shader, RenderContext& context,
                      std::vector<std::pair<int, int>>& saved) {
    glUseProgram(shader.program);
    const RenderContext::Transform& transform = context.transform();
    if (!shader.matrixUploaded || shader.matrixGeneration != transform.generation) {
        glUniformMatrix4fv(shader.matrixLocation, 1, GL_FALSE, glm::value_ptr(transform.matrix));
        shader.matrixGeneration = transform.generation;
        shader.matrixUploaded = true;
    }
    for (const Shader::TextureUniform& uniform : shader.textures) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.unit));
        const auto found = std::find_if(saved.begin(), saved.end(), [&uniform](const auto& unit) {
            return unit.first == uniform.unit;
        });
        if (found == saved.end()) {
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            saved.emplace_back(uniform.unit, bound);
        }
        glBindTexture(GL_TEXTURE_2D, uniform.texture ? uniform.texture->getId() : 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace Ombrix::detail
