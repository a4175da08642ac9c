#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ombrix {

/// One GLSL program, built exactly once: bind attributes, compile each stage, then link.
/// From the first link attempt on, every building call is refused. Compiling and linking need
/// the GL context: from loadContent() on. Names and stages are GL's own values (GLuint, GLenum,
/// GLint), spelt as plain integers so that this header needs no GL header.
class Shader {
public:
    /// Makes no GL call, so process-wide shaders can exist before any context does.
    Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    /// Deletes the program; makes no GL call once the render context it was built under has
    /// ended.
    ~Shader();

    /// Records a location for a vertex input, applied by link(). False once created.
    [[nodiscard]] bool bindAttribute(const std::string& name, unsigned location);
    /// Compiles one stage (`type` GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) and keeps it for
    /// link(); logs the compile log and returns false on failure, and without a GL context.
    [[nodiscard]] bool compile(unsigned int type, const std::string& source);
    /// Reads `path` (see readSource) and compiles it; logs why and returns false when the file
    /// cannot be read or there is no GL context yet.
    [[nodiscard]] bool loadFromFile(unsigned int type, const std::string& path);
    /// Creates and links the program; logs the link log and returns false on failure.
    /// Either way the shader counts as created afterwards, unless there was no GL context to
    /// create it in: then it logs that, returns false and may link later.
    [[nodiscard]] bool link();

    /// The location of uniform `name`, or -1 (logged once); every answer is cached.
    int getUniformLocation(const std::string& name);
    /// 0 until the first link attempt.
    [[nodiscard]] unsigned int getProgram() const { return program; }

    /// Reads a shader file line by line, each line followed by CR LF; an empty file gives an
    /// empty source. False for anything but a regular file of at most maxSourceBytes that
    /// opens: a pipe would block the reading, a device such as /dev/zero would never end it.
    [[nodiscard]] static bool readSource(const std::string& path, std::string& source);

    /// Far beyond any real shader, small enough that reading one costs little memory.
    static constexpr std::uintmax_t maxSourceBytes = 8 * 1024 * 1024;

private:
    /// Logs and answers true once the program exists.
    bool refused() const;
    /// Keeps the open render context's life from the first GL object on.
    void tieToContext();

    unsigned int program = 0;
    std::vector<unsigned int> shaders;
    std::map<std::string, unsigned int> attributes;
    std::map<std::string, int> uniforms;
    std::weak_ptr<const void> context;
};

} // namespace Ombrix
