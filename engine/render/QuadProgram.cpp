/*
 * Builds a quad shader program lazily and keeps its projection × view uniform in step with the
 * render context. build() binds the attribute slots, loads both stages, links, then sets the
 * sampler once. use() uploads the matrix only when the context's Transform generation has moved
 * since this program last took it.
 */
#include "engine/render/QuadProgram.hpp"

#include "engine/log/FailureMessage.hpp"
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <utility>

namespace Ombrix::detail {

bool QuadProgram::build() {
    // Goes on only for a first build, or for a retried program whose earlier build left it with no
    // program name.
    if (attempted && !(files.retried && program.getProgram() == 0)) {
        return false;
    }
    // Set first: a failed build is never tried again unless the program is retried.
    attempted = true;
    // Attribute locations take effect at link, so they are bound before link().
    static_cast<void>(program.bindAttribute("vertexPosition", 0));
    static_cast<void>(program.bindAttribute("vertexTexCoords", 1));
    if (files.tinted) {
        static_cast<void>(program.bindAttribute("vertexTint", 2));
    }
    // Shaders are read relative to the working directory: a game started from another folder
    // misses them, and the line says where it looked.
    using Stage = std::pair<GLenum, const std::string*>;
    for (const auto& [type, file] :
         {Stage{GL_VERTEX_SHADER, &files.vertex}, Stage{GL_FRAGMENT_SHADER, &files.fragment}}) {
        if (!program.loadFromFile(type, *file)) {
            throwFatal(FailureMessage(files.failure).file(*file).workingDirectory().str());
        }
    }
    if (!program.link()) {
        throwFatal(
            FailureMessage(files.failure)
                .reason("\"" + files.vertex + "\" and \"" + files.fragment + "\" do not link")
                .str());
    }
    glUseProgram(program.getProgram());
    // The sampler uniform is set once while the program is current; it stays with the program.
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
    // uploaded starts at 0 and the context's first transform() makes the generation 1, so the
    // first use uploads.
    if (uploaded != transform.generation) {
        glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, glm::value_ptr(transform.matrix));
        uploaded = transform.generation;
    }
    return name;
}

void describeQuadVertices() {
    // Sixteen bytes a vertex: texture coordinates start 8 bytes in, after the two position floats.
    constexpr GLsizei stride = 4 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

} // namespace Ombrix::detail
