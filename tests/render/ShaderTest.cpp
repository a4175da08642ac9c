/*
 * Checks the build sequence of Ombrix::Shader: compile or load each stage, optionally bind
 * attributes, link, and afterwards only query the program and its uniforms. The raw helpers
 * compile and link the same sources directly through GL, so that the info logs the Shader must
 * forward in its error lines can be compared word for word. RenderFixture provides the GL context
 * and a log capture named log, which several tests clear between steps so that each expectation
 * sees only its own lines.
 */
#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/render/Shader.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using OmbrixTest::writeFile;

// Declares vertexPosition, vertexTexCoords and MVP, the names that the attribute and uniform tests
// below bind and look up.
const std::string vertexSource = R"(#version 330 core
in vec2 vertexPosition;
in vec2 vertexTexCoords;
uniform mat4 MVP;
out vec2 uv;
void main() {
    uv = vertexTexCoords;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
)";

const std::string fragmentSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D tex0;
out vec4 fragColor;
void main() {
    fragColor = texture(tex0, uv);
}
)";

// Compiles on its own but cannot link: the function is declared and never defined.
const std::string unresolvedFragmentSource = R"(#version 330 core
out vec4 fragColor;
vec4 shade();
void main() {
    fragColor = shade();
}
)";

// Fails to compile because it assigns to a name that was never declared.
const std::string brokenSource = "#version 330 core\nvoid main() { undeclared = 1.0; }\n";

// Compiles the source directly, without Shader, and returns the driver's info log. The buffer
// starts zero-filled, so log.data() always ends at the log's end, at most 4095 characters.
std::string rawCompileLog(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    std::vector<GLchar> log(4096, '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    return log.data();
}

// Links the two sources directly and returns the program's info log, the text that Shader's "Link
// log" line must carry.
std::string rawLinkLog(const std::string& vertex, const std::string& fragment) {
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        const GLchar* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // GL only flags an attached shader for deletion; it lives on until the program is deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    std::vector<GLchar> log(4096, '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    return log.data();
}

// The GL link status of the program: GL_TRUE or GL_FALSE.
GLint linkStatus(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

class ShaderTest : public RenderFixture {};

// Covers both a successful link and a failed one: once link has been tried, every building call is
// refused.
TEST_F(ShaderTest, EveryBuildingCallIsRefusedOnceLinkWasTried) {
    struct Case {
        const char* name;
        const std::string& fragment;
        bool links;
    };
    for (const Case& c : {Case{"linked", fragmentSource, true},
                          Case{"link failed", unresolvedFragmentSource, false}}) {
        SCOPED_TRACE(c.name);
        // Cleared so that each case sees only its own lines.
        log.clear();
        Ombrix::Shader shader;
        ASSERT_TRUE(shader.compile(GL_VERTEX_SHADER, vertexSource));
        ASSERT_TRUE(shader.compile(GL_FRAGMENT_SHADER, c.fragment));
        EXPECT_EQ(shader.link(), c.links);
        const GLuint program = shader.getProgram();
        // Even a failed link leaves a program name, and the refusals below must keep it unchanged.
        ASSERT_NE(program, 0u);
        EXPECT_EQ(linkStatus(program), c.links ? GL_TRUE : GL_FALSE);
        if (!c.links) {
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{"[ERROR] Link log: " +
                                               rawLinkLog(vertexSource, unresolvedFragmentSource)});
        }
        log.clear();

        EXPECT_FALSE(shader.bindAttribute("vertexPosition", 0));
        EXPECT_FALSE(shader.compile(GL_VERTEX_SHADER, vertexSource));
        EXPECT_FALSE(shader.loadFromFile(GL_VERTEX_SHADER, "shaders/spriteShader.vert"));
        EXPECT_FALSE(shader.link());

        // One identical line for each of the four refused calls.
        EXPECT_EQ(log.lines(), std::vector<std::string>(4, "[ERROR] Shader already created."));
        EXPECT_EQ(shader.getProgram(), program);
        EXPECT_EQ(linkStatus(program), c.links ? GL_TRUE : GL_FALSE);
    }
}

// Every line must come back ending in CR LF, with one added where the last line lacks it, existing
// CR LF kept rather than doubled, and an empty file giving an empty string.
TEST_F(ShaderTest, SourceIsReadLineByLineEachEndingInCrLf) {
    const TempDir dir;
    const struct {
        const char* file;
        const char* source;
    } cases[] = {
        {"a\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"a\nb\nc", "a\r\nb\r\nc\r\n"},
        {"a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"a\n\nc", "a\r\n\r\nc\r\n"},
        {"\n", "\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.file)));
        const std::string path = dir.file("source.glsl");
        writeFile(path, c.file);
        // Filled beforehand so the test shows that readSource replaces the string rather than
        // appending to it.
        std::string source = "left over";
        ASSERT_TRUE(Ombrix::Shader::readSource(path, source));
        EXPECT_EQ(source, c.source);
    }
}

TEST_F(ShaderTest, SourceAsLongAsTheSizeBoundIsReadWhole) {
    const TempDir dir;
    const std::string path = dir.file("long.glsl");
    // Together with its line feed the file holds exactly maxSourceBytes bytes, and it must still
    // be read in full.
    std::string text(Ombrix::Shader::maxSourceBytes - 1, 'x');
    writeFile(path, text + "\n");
    std::string source;
    ASSERT_TRUE(Ombrix::Shader::readSource(path, source));
    // The result is one byte longer than the file, because LF becomes CR LF.
    EXPECT_EQ(source, text + "\r\n");
}

TEST_F(ShaderTest, FilesWithAndWithoutFinalLineFeedBuildAProgram) {
    const TempDir dir;
    std::string vertexWithoutFinalFeed = vertexSource;
    // Drops the source's final '\n'.
    vertexWithoutFinalFeed.pop_back();
    writeFile(dir.file("test.vert"), vertexWithoutFinalFeed);
    writeFile(dir.file("test.frag"), fragmentSource);

    Ombrix::Shader shader;
    EXPECT_TRUE(shader.loadFromFile(GL_VERTEX_SHADER, dir.file("test.vert")));
    EXPECT_TRUE(shader.loadFromFile(GL_FRAGMENT_SHADER, dir.file("test.frag")));
    EXPECT_TRUE(shader.link());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ShaderTest, MissingFileIsReportedAndLeavesTheShaderBuildable) {
    Ombrix::Shader shader;
    EXPECT_FALSE(shader.loadFromFile(GL_VERTEX_SHADER, "shaders/missing.vert"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "[ERROR] Error loading shader: shaders/missing.vert. Reason: no such file"});
    // The failed load creates no program, so the shader can still be built afterwards.
    EXPECT_EQ(shader.getProgram(), 0u);

    // These paths are resolved from the working directory in which the tests run.
    EXPECT_TRUE(shader.loadFromFile(GL_VERTEX_SHADER, "shaders/spriteShader.vert"));
    EXPECT_TRUE(shader.loadFromFile(GL_FRAGMENT_SHADER, "shaders/spriteShader.frag"));
    EXPECT_TRUE(shader.link());
}

TEST_F(ShaderTest, CompileFailureLogsGlsInfoLogAndKeepsNothing) {
    const std::string expected = rawCompileLog(GL_VERTEX_SHADER, brokenSource);
    // Guards against the test passing because both logs are empty.
    ASSERT_FALSE(expected.empty());

    Ombrix::Shader shader;
    EXPECT_FALSE(shader.compile(GL_VERTEX_SHADER, brokenSource));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[ERROR] Compile log: " + expected});

    ASSERT_TRUE(shader.compile(GL_VERTEX_SHADER, vertexSource));
    ASSERT_TRUE(shader.compile(GL_FRAGMENT_SHADER, fragmentSource));
    ASSERT_TRUE(shader.link());
    // Both compiled stages must be attached, including after the failed compile, which must leave
    // nothing behind.
    GLint attached = 0;
    glGetProgramiv(shader.getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
    // The program keeps its shaders alive; ours were released after the link.
    GLuint names[2] = {};
    glGetAttachedShaders(shader.getProgram(), 2, nullptr, names);
    for (const GLuint name : names) {
        GLint deleted = GL_FALSE;
        glGetShaderiv(name, GL_DELETE_STATUS, &deleted);
        // A delete status of GL_TRUE means the shader is kept alive only by the program.
        EXPECT_EQ(deleted, GL_TRUE);
    }
}

TEST_F(ShaderTest, AttributeBindingsAreAppliedAtLinkLastOneWinning) {
    Ombrix::Shader shader;
    // Bindings are recorded before any stage is compiled; for vertexPosition, 2 replaces the 3
    // bound first.
    EXPECT_TRUE(shader.bindAttribute("vertexPosition", 3));
    EXPECT_TRUE(shader.bindAttribute("vertexTexCoords", 5));
    EXPECT_TRUE(shader.bindAttribute("vertexPosition", 2));
    ASSERT_TRUE(shader.compile(GL_VERTEX_SHADER, vertexSource));
    ASSERT_TRUE(shader.compile(GL_FRAGMENT_SHADER, fragmentSource));
    ASSERT_TRUE(shader.link());
    EXPECT_EQ(glGetAttribLocation(shader.getProgram(), "vertexPosition"), 2);
    EXPECT_EQ(glGetAttribLocation(shader.getProgram(), "vertexTexCoords"), 5);
}

TEST_F(ShaderTest, UniformLookupsAreCachedMissesIncluded) {
    Ombrix::Shader shader;
    // Asked before there is a program: -1 and one error line, and the result is remembered.
    EXPECT_EQ(shader.getUniformLocation("MVP"), -1);
    ASSERT_TRUE(shader.compile(GL_VERTEX_SHADER, vertexSource));
    ASSERT_TRUE(shader.compile(GL_FRAGMENT_SHADER, fragmentSource));
    ASSERT_TRUE(shader.link());

    // Asked before the link, MVP stays unknown for the life of the object.
    EXPECT_EQ(shader.getUniformLocation("MVP"), -1);
    // After the link the cached location matches what GL reports directly.
    EXPECT_EQ(shader.getUniformLocation("tex0"), glGetUniformLocation(shader.getProgram(), "tex0"));
    EXPECT_GE(shader.getUniformLocation("tex0"), 0);
    // A miss is looked up and logged once; the two later calls return the cached -1 without
    // logging.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shader.getUniformLocation("colour"), -1);
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ERROR] Uniform not found: MVP",
                                                     "[ERROR] Uniform not found: colour"}));
}

TEST_F(ShaderTest, DestructionReleasesTheProgram) {
    GLuint program = 0;
    {
        Ombrix::Shader shader;
        ASSERT_TRUE(shader.compile(GL_VERTEX_SHADER, vertexSource));
        ASSERT_TRUE(shader.compile(GL_FRAGMENT_SHADER, fragmentSource));
        ASSERT_TRUE(shader.link());
        program = shader.getProgram();
        // Leaves the program current when the shader goes out of scope.
        glUseProgram(program);
    }
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    // GL keeps a deleted program alive for as long as it is current, so it is gone only if the
    // current program was also reset to 0.
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
}

} // namespace
