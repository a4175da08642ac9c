#include "engine/render/QuadProgram.hpp"

#include "engine/log/FailureMessage.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Sprite.hpp>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <utility>

namespace Ombrix::detail {

void buildQuadProgram(Shader& shader, const std::string& vertexFile,
                      const std::string& fragmentFile, const std::string& failure) {
    static_cast<void>(shader.bindAttribute("vertexPosition", 0));
    static_cast<void>(shader.bindAttribute("vertexTexCoords", 1));
    // Shaders are read relative to the working directory: a game started from another folder
    // misses them, and the line says where it looked.
    using Stage = std::pair<GLenum, const std::string*>;
    for (const auto& [type, file] :
         {Stage{GL_VERTEX_SHADER, &vertexFile}, Stage{GL_FRAGMENT_SHADER, &fragmentFile}}) {
        if (!shader.loadFromFile(type, *file)) {
            throwFatal(FailureMessage(failure).file(*file).workingDirectory().str());
        }
    }
    if (!shader.link()) {
        throwFatal(FailureMessage(failure)
                       .reason("\"" + vertexFile + "\" and \"" + fragmentFile + "\" do not link")
                       .str());
    }
    glUseProgram(shader.getProgram());
    glUniform1i(shader.getUniformLocation("tex0"), 0);
}

void describeQuadVertices() {
    constexpr GLsizei stride = 4 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

void uploadProjection(Shader& shader) {
    const GLuint program = shader.getProgram();
    if (program == 0) {
        return;
    }
    const glm::mat4 matrix = Sprite::projection(Application::getWidth(), Application::getHeight());
    glUseProgram(program);
    glUniformMatrix4fv(shader.getUniformLocation("MVP"), 1, GL_FALSE, glm::value_ptr(matrix));
}

} // namespace Ombrix::detail
