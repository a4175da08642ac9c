/*
 * Builds GL shader programs. Shaders are compiled from source or files and attribute locations are
 * recorded; then link() creates the program, after which refused() blocks any further compile,
 * attribute bind or link. Uniform locations are looked up once per name and cached, misses
 * included. Each setUniform() makes the program current for just that call and restores the
 * previous program afterwards. Texture uniforms get units from 1 upward, in the order their names
 * are first set. The shader ties itself to the render context's life on its first compile or link;
 * once that context ends, the destructor deletes nothing and uniform sets do nothing.
 */
#include "engine/core/RegularFile.hpp"
#include "engine/log/FailureMessage.hpp"
#include "engine/render/BatchShader.hpp"
#include "engine/render/CurrentContext.hpp"
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace Ombrix {
namespace {

// GL writes a NUL-terminated text into a buffer of the size it reported.
template <typename Query, typename Fetch>
std::string infoLog(GLuint object, Query query, Fetch fetch) {
    // The reported length includes the NUL. The last byte is forced to NUL anyway, so the
    // conversion to string always stops inside the buffer. No log gives "".
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return {};
    }
    std::vector<GLchar> buffer(static_cast<std::size_t>(length), '\0');
    fetch(object, length, nullptr, buffer.data());
    buffer.back() = '\0';
    return buffer.data();
}

// Reads a shader file as readSource() describes; returns why it could not, or "".
std::string read(const std::string& path, std::string& source) {
    // The regular-file and size checks come before opening, so a file that is not regular, or one
    // over Shader::maxSourceBytes, is refused without being read.
    const auto size = detail::regularFileSize(path);
    if (!size) {
        return detail::notRegularFile(path);
    }
    if (*size > Shader::maxSourceBytes) {
        return "larger than " + std::to_string(Shader::maxSourceBytes) + " bytes";
    }
    std::ifstream file(path);
    if (!file) {
        return "cannot be opened";
    }
    // source is cleared only after every check has passed, so a refused read leaves the caller's
    // text untouched.
    source.clear();
    std::string line;
    // Each line is rejoined with CR LF: "a\r\nb\n" gives "a\r\nb\r\n". A last line with no
    // terminator gets one too.
    while (std::getline(file, line)) {
        // A CR belongs to the terminator only when a line feed follows it.
        if (!file.eof() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        source += line;
        source += "\r\n";
    }
    return {};
}

// Reads a shader file for a load; logs the one Error line and gives nothing when it cannot,
// a missing GL context included.
std::optional<std::string> readForLoad(const std::string& path) {
    // A missing GL context is reported before the file is read, so the file is never touched
    // without one.
    const std::string unable = "Error loading shader: " + path;
    if (!detail::hasGlContext()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(detail::noGlContext).str());
        return std::nullopt;
    }
    std::string source;
    if (const std::string why = read(path, source); !why.empty()) {
        gLogger->log(Error, detail::FailureMessage(unable).reason(why).str());
        return std::nullopt;
    }
    return source;
}

} // namespace

// The program is made non-current before deletion, because GL keeps a program alive while it is in
// use. Shaders still held, from compiles not followed by a successful link, are deleted as well.
Shader::~Shader() {
    if (context.expired()) {
        return;
    }
    glUseProgram(0);
    glDeleteProgram(program);
    for (const GLuint shader : shaders) {
        glDeleteShader(shader);
    }
}

// A default weak_ptr is expired, so the first compile or link ties the shader to the current
// context; later calls keep that tie while it lives.
void Shader::tieToContext() {
    if (context.expired()) {
        context = detail::RenderContext::life();
    }
}

// program is set as soon as link() creates it, before its status is known, so after a failed link
// every later compile, bind or link is refused too.
bool Shader::refused() const {
    if (program != 0) {
        gLogger->log(Error, "Shader already created.");
        return true;
    }
    return false;
}

bool Shader::bindAttribute(const std::string& name, unsigned location) {
    if (refused()) {
        return false;
    }
    // A repeated name replaces its location. Locations take effect only when link() binds them
    // before linking.
    attributes[name] = location;
    return true;
}

// A shader that fails to compile is deleted at once, and only shaders that compiled are kept for
// link().
bool Shader::compile(GLenum type, const std::string& source) {
    if (refused()) {
        return false;
    }
    if (!detail::hasGlContext()) {
        gLogger->log(Error, std::string("Compile log: ") + detail::noGlContext);
        return false;
    }
    tieToContext();
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        gLogger->log(Error, "Compile log: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(shader);
        return false;
    }
    shaders.push_back(shader);
    return true;
}

bool Shader::readSource(const std::string& path, std::string& source) {
    return read(path, source).empty();
}

// Compiles only when the file was read; an unreadable file logs its one error and compiles
// nothing.
bool Shader::loadFromFile(GLenum type, const std::string& path) {
    if (refused()) {
        return false;
    }
    const std::optional<std::string> source = readForLoad(path);
    return source && compile(type, *source);
}

bool Shader::link() {
    if (refused()) {
        return false;
    }
    // Without a context nothing is created, so a later link may still succeed.
    if (!detail::hasGlContext()) {
        gLogger->log(Error, std::string("Link log: ") + detail::noGlContext);
        return false;
    }
    tieToContext();
    // Attribute locations are bound before glLinkProgram, because GL applies them only at link
    // time.
    program = glCreateProgram();
    for (const GLuint shader : shaders) {
        glAttachShader(program, shader);
    }
    for (const auto& [name, location] : attributes) {
        glBindAttribLocation(program, location, name.c_str());
    }
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        gLogger->log(Error, "Link log: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog));
        return false;
    }
    // Attached shaders live on inside the program; ours are no longer needed.
    for (const GLuint shader : shaders) {
        glDeleteShader(shader);
    }
    shaders.clear();
    return true;
}

// A miss is cached as -1, so a missing uniform logs its error once per name, not on every call.
GLint Shader::getUniformLocation(const std::string& name) {
    if (const auto found = uniforms.find(name); found != uniforms.end()) {
        return found->second;
    }
    // Without a program GL could only answer -1 (and raise an error).
    const GLint location = program == 0 ? -1 : glGetUniformLocation(program, name.c_str());
    uniforms.emplace(name, location);
    if (location == -1) {
        gLogger->log(Error, "Uniform not found: " + name);
    }
    return location;
}

// Gives null when the file cannot be read; otherwise gives whatever BatchShader::build makes of
// the source.
std::shared_ptr<Shader> Shader::loadFragment(const std::string& path) {
    const std::optional<std::string> source = readForLoad(path);
    return source ? detail::BatchShader::build(*source) : nullptr;
}

std::shared_ptr<Shader> Shader::fromFragmentSource(const std::string& glsl) {
    return detail::BatchShader::build(glsl);
}

// A location is looked up only with a linked program and a live context, and a miss is cached with
// one warning. On success the current program is saved in previous and this program is made
// current, so the caller must restore previous. setThrough does this; when -1 is returned, neither
// previous nor the current program has changed.
GLint Shader::settable(const std::string& name, GLint& previous) {
    GLint location = -1;
    if (const auto found = uniforms.find(name); found != uniforms.end()) {
        location = found->second;
    } else {
        const bool linked = program != 0 && !context.expired() && detail::hasGlContext();
        location = linked ? glGetUniformLocation(program, name.c_str()) : -1;
        uniforms.emplace(name, location);
        if (location == -1) {
            gLogger->log(Warning, "Shader::setUniform: the program has no uniform \"" + name +
                                      "\" (unused uniforms are compiled away)");
        }
    }
    if (location == -1 || context.expired() || !detail::hasGlContext()) {
        return -1;
    }
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    return location;
}

namespace {

// Sets one uniform through `set` while the shader's program is current, then puts the
// previous program back.
template <typename Set> void setThrough(GLint location, GLint previous, Set set) {
    if (location == -1) {
        return;
    }
    set(location);
    glUseProgram(static_cast<GLuint>(previous));
}

} // namespace

void Shader::setUniform(const std::string& name, float value) {
    GLint previous = 0;
    setThrough(settable(name, previous), previous,
               [value](GLint location) { glUniform1f(location, value); });
}

void Shader::setUniform(const std::string& name, int value) {
    GLint previous = 0;
    setThrough(settable(name, previous), previous,
               [value](GLint location) { glUniform1i(location, value); });
}

void Shader::setUniform(const std::string& name, const glm::vec2& value) {
    GLint previous = 0;
    // Capturing by reference is enough because setThrough calls the lambda before returning.
    setThrough(settable(name, previous), previous,
               [&value](GLint location) { glUniform2fv(location, 1, glm::value_ptr(value)); });
}

void Shader::setUniform(const std::string& name, const glm::vec3& value) {
    GLint previous = 0;
    setThrough(settable(name, previous), previous,
               [&value](GLint location) { glUniform3fv(location, 1, glm::value_ptr(value)); });
}

void Shader::setUniform(const std::string& name, const glm::vec4& value) {
    GLint previous = 0;
    setThrough(settable(name, previous), previous,
               [&value](GLint location) { glUniform4fv(location, 1, glm::value_ptr(value)); });
}

void Shader::setUniform(const std::string& name, const glm::mat4& value) {
    GLint previous = 0;
    setThrough(settable(name, previous), previous, [&value](GLint location) {
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    });
}

// The first texture name set gets unit 1, the next unit 2, and so on; setting a name again keeps
// its unit and only replaces the texture held. With 16 units the driver allows names on units 1 to
// 15.
void Shader::setUniform(const std::string& name, const std::shared_ptr<Texture>& texture) {
    GLint previous = 0;
    const GLint location = settable(name, previous);
    if (location == -1) {
        return;
    }
    auto found =
        std::find_if(textures.begin(), textures.end(),
                     [&name](const TextureUniform& uniform) { return uniform.name == name; });
    if (found == textures.end()) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        const int unit = static_cast<int>(textures.size()) + 1;
        if (unit >= units) {
            gLogger->log(Warning, "Shader::setUniform: no texture unit left for \"" + name +
                                      "\" (the driver has " + std::to_string(units) + ")");
            // setThrough is not reached on this path, so the previous program is restored here.
            glUseProgram(static_cast<GLuint>(previous));
            return;
        }
        textures.push_back({name, unit, nullptr});
        found = std::prev(textures.end());
    }
    found->texture = texture;
    setThrough(location, previous, [unit = found->unit](GLint at) { glUniform1i(at, unit); });
}

} // namespace Ombrix
