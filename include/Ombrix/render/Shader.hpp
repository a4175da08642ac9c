#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ombrix {

class Texture;

namespace detail {
class BatchShader;
} // namespace detail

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

    /// A fragment stage for sprite batches (SpriteBatch::setShader), linked with the engine's
    /// own vertex stage. Its contract, in GLSL 400 core:
    ///     in vec2 fragTexCoords;   // the texel of the draw's texture
    ///     in vec4 fragColour;      // the draw's tint (text: its colour; shapes: their colour,
    ///                              // their edge coverage in its alpha)
    ///     uniform sampler2D tex0;  // the draw's texture (text: its glyph page; shapes: white)
    ///     out vec4 outColour;
    /// Textures are sampled as uploaded: row 0 of an image file, and the top row of what a
    /// render texture shows upright, lie at v = 0. Needs the GL context. Logs one Error line
    /// (the file's reason, or the compile or link log) and returns an empty pointer on failure.
    [[nodiscard]] static std::shared_ptr<Shader> loadFragment(const std::string& path);
    [[nodiscard]] static std::shared_ptr<Shader> fromFragmentSource(const std::string& glsl);

    /// Sets a uniform of the linked program, which keeps it for every later draw through it.
    /// A name the program does not use logs one Warning line, once per name, and nothing else.
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, const glm::vec2& value);
    void setUniform(const std::string& name, const glm::vec3& value);
    void setUniform(const std::string& name, const glm::vec4& value);
    void setUniform(const std::string& name, const glm::mat4& value);
    /// A sampler2D: textures take units 1, 2, ... in the order their names are first set (unit
    /// 0 is tex0's); the shader keeps the texture alive and binds it for each draw through it.
    void setUniform(const std::string& name, const std::shared_ptr<Texture>& texture);

    /// Reads a shader file line by line, each line followed by CR LF; an empty file gives an
    /// empty source. False for anything but a regular file of at most maxSourceBytes that
    /// opens: a pipe would block the reading, a device such as /dev/zero would never end it.
    [[nodiscard]] static bool readSource(const std::string& path, std::string& source);

    /// Far beyond any real shader, small enough that reading one costs little memory.
    static constexpr std::uintmax_t maxSourceBytes = 8 * 1024 * 1024;

private:
    friend class detail::BatchShader;

    struct TextureUniform {
        std::string name;
        int unit;
        std::shared_ptr<Texture> texture;
    };

    /// The location for setUniform, or -1 after the one Warning line for `name`; binds the
    /// program when there is one, leaving `previous` the program to put back.
    int settable(const std::string& name, int& previous);
    /// Logs and answers true once the program exists.
    bool refused() const;
    /// Keeps the open render context's life from the first GL object on.
    void tieToContext();

    unsigned int program = 0;
    std::vector<unsigned int> shaders;
    std::map<std::string, unsigned int> attributes;
    std::map<std::string, int> uniforms;
    std::weak_ptr<const void> context;
    // Set by the batch-stage factories: the engine's vertex stage and its matrix.
    bool batchStage = false;
    int matrixLocation = -1;
    std::uint64_t matrixGeneration = 0;
    bool matrixUploaded = false;
    std::vector<TextureUniform> textures;
};

} // namespace Ombrix
