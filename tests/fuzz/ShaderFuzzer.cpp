// Shader::loadFromFile on arbitrary bytes, as either stage: it compiles and logs nothing, or
// logs exactly one "Compile log: " line and keeps nothing. A stage that compiles is linked with
// the sprite program's other stage: that links, or logs exactly one "Link log: " line.

#include "fuzz/FuzzSession.hpp"

#include <Ombrix/render/Shader.hpp>

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using OmbrixFuzz::FuzzSession;
using OmbrixFuzz::startsWith;

void tryStage(FuzzSession& session, const std::string& path, GLenum type, const char* partner,
              GLenum partnerType) {
    session.log().clear();
    Ombrix::Shader shader;
    const bool compiled = shader.loadFromFile(type, path);
    auto lines = session.log().lines();
    if (!compiled) {
        session.expect(lines.size() == 1 && startsWith(lines[0], "[ERROR] Compile log: "),
                       "a failed compile logs exactly one compile log");
        return;
    }
    session.expect(lines.empty(), "a successful compile logs nothing");
    session.expect(shader.loadFromFile(partnerType, partner), "the partner stage compiles");
    const bool linked = shader.link();
    lines = session.log().lines();
    session.expect(shader.getProgram() != 0, "a link attempt creates the program");
    if (linked) {
        session.expect(lines.empty(), "a successful link logs nothing");
    } else {
        session.expect(lines.size() == 1 && startsWith(lines[0], "[ERROR] Link log: "),
                       "a failed link logs exactly one link log");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession& session = FuzzSession::get();
    const std::string& path = session.write(data, size, ".glsl");
    tryStage(session, path, GL_VERTEX_SHADER, "shaders/spriteShader.frag", GL_FRAGMENT_SHADER);
    tryStage(session, path, GL_FRAGMENT_SHADER, "shaders/spriteShader.vert", GL_VERTEX_SHADER);
    session.expect(glGetError() == GL_NO_ERROR, "building raises no GL error");
    return 0;
}
