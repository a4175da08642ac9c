#include "engine/render/QuadProgram.hpp"

#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

namespace Ombrix::detail {

bool QuadProgram::build() {
    if (attempted && !(files.retried && program.getProgram() == 0)) {
        return false;
    }
    // Set first: a failed build is never tried again unless the program is retried.
    attempted = true;
    static_cast<void>(program.bindAttribute("vertexPosition", 0));
    static_cast<void>(program.bindAttribute("vertexTexCoords", 1));
    if (files.tinted) {
        static_cast<void>(program.bindAttribute("vertexTint", 2));
    }
    if (!program.loadFromFile(GL_VERTEX_SHADER, files.vertex) ||
        !program.loadFromFile(GL_FRAGMENT_SHADER, files.fragment) || !program.link()) {
        throwFatal(files.failure);
    }
    glUseProgram(program.getProgram());
    glUniform1i(program.getUniformLocation("tex0"), 0);
    matrixLocation = program.getUniformLocation("MVP");
    return true;
}

GLuint QuadProgram::use(RenderContext& context) {
    build();
    const GLuint name = program.getProgram();
    if (name == 0) {
        return 0;
    }
    glUseProgram(name);
    const RenderContext::Transform& transform = context.transform();
    if (uploaded != transform.generation) {
        glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, glm::value_ptr(transform.matrix));
        uploaded = transform.generation;
    }
    return name;
}

void describeQuadVertices() {
    constexpr GLsizei stride = 4 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

} // namespace Ombrix::detail
