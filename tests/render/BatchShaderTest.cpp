/*
 * Checks that SpriteBatch draws through a game's own fragment shader. It covers every uniform type
 * reaching the stage, texture uniforms on their own units, order kept across shader switches,
 * shaders that fail falling back to the engine's own, and warnings for unknown uniform names. Each
 * test draws through the fixture's batch and reads the frame back with gl.read. Pixels are then
 * compared with expected values, and the captured log is checked to be empty or to hold exactly
 * the expected lines.
 */
#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"

#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ombrix::Image;
using Ombrix::Shader;
using Ombrix::SpriteBatch;
using Ombrix::Texture;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using Lines = std::vector<std::string>;

// A fragment stage of the batch contract whose body is `body`, after `declarations`.
std::string stage(const std::string& declarations, const std::string& body) {
    // The fixed header declares the two inputs, tex0 and outColour. The test's declarations come
    // after it and before main, so its uniforms can be used alongside them.
    return "#version 400 core\n"
           "in vec2 fragTexCoords;\n"
           "in vec4 fragColour;\n"
           "uniform sampler2D tex0;\n"
           "out vec4 outColour;\n" +
           declarations + "\nvoid main() {\n" + body + "\n}\n";
}

// The texture is size by size pixels of one colour, so any pixel inside the drawn quad shows
// exactly what the shader made of that colour.
std::shared_ptr<Texture> solid(const glm::u8vec4& colour, int size = 8) {
    return Texture::create(Image(size, size, colour));
}

class BatchShaderTest : public RenderFixture {
protected:
    // Draws `texture` at (x, y) through `shader` (null: the engine's own) and reads the frame.
    Frame drawn(const std::shared_ptr<Shader>& shader, const std::shared_ptr<Texture>& texture,
                float x = 20.f, float y = 30.f) {
        // setShader is called between begin and end. end does the drawing, so gl.read sees the
        // result.
        batch.begin();
        batch.setShader(shader);
        batch.draw(texture, x, y);
        batch.end();
        return gl.read();
    }

    // One batch is reused across every draw in a test, so a shader set in one drawn call stays set
    // for the next.
    SpriteBatch batch;
    std::shared_ptr<Texture> white = solid({255, 255, 255, 255});
};

TEST_F(BatchShaderTest, EachKindOfUniformReachesTheStage) {
    // Expected pixels are the shader's output times 255, rounded. For example, float 0.5 gives
    // 127.5, which becomes 128. vec2 y 0.25 gives 63.75, which becomes 64. int 200 divided by 255
    // and then scaled back up gives 200.
    const struct {
        const char* name;
        std::string declaration;
        std::string body;
        std::function<void(Shader&)> set;
        Pixel expected;
    } cases[] = {
        {"float",
         "uniform float f;",
         "outColour = vec4(f, 0.0, 0.0, 1.0);",
         [](Shader& s) { s.setUniform("f", 0.5f); },
         {128, 0, 0, 255}},
        {"int",
         "uniform int i;",
         "outColour = vec4(0.0, float(i) / 255.0, 0.0, 1.0);",
         [](Shader& s) { s.setUniform("i", 200); },
         {0, 200, 0, 255}},
        {"vec2",
         "uniform vec2 v;",
         "outColour = vec4(v, 0.0, 1.0);",
         [](Shader& s) { s.setUniform("v", glm::vec2(1.f, 0.25f)); },
         {255, 64, 0, 255}},
        {"vec3",
         "uniform vec3 v;",
         "outColour = vec4(v, 1.0);",
         [](Shader& s) { s.setUniform("v", glm::vec3(0.f, 1.f, 1.f)); },
         {0, 255, 255, 255}},
        {"vec4",
         "uniform vec4 v;",
         "outColour = v;",
         [](Shader& s) { s.setUniform("v", glm::vec4(1.f, 1.f, 0.f, 1.f)); },
         {255, 255, 0, 255}},
        {"mat4",
         "uniform mat4 m;",
         "outColour = m * vec4(1.0, 0.0, 0.0, 1.0);",
         [](Shader& s) {
             // glm indexes column first. Column 0 with 1 in row 2 sends input x to output z, and
             // [3][3] keeps alpha at 1, so (1,0,0,1) becomes (0,0,1,1).
             glm::mat4 swap(0.f);
             swap[0][2] = 1.f; // x goes to blue
             swap[3][3] = 1.f;
             s.setUniform("m", swap);
         },
         {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shader = Shader::fromFragmentSource(stage(c.declaration, c.body));
        ASSERT_TRUE(shader);
        c.set(*shader);
        // Clearing to black before each case lets the outside-the-quad check see black rather than
        // the previous case's colour.
        gl.clear(0.f, 0.f, 0.f);
        const Frame frame = drawn(shader, white);
        // The 8 by 8 quad at (20, 30) covers x 20 to 27 and y 30 to 37. (24, 34) lies inside it
        // and (19, 34) is the column just to its left.
        EXPECT_EQ(frame.at(24, 34), c.expected);
        EXPECT_EQ(frame.at(19, 34), (Pixel{0, 0, 0, 255})) << "outside the quad";
    }
    // An empty log shows that none of the six setUniform calls warned.
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(BatchShaderTest, PixelsFollowTheUniformFromOneFrameToTheNext) {
    const auto shader =
        Shader::fromFragmentSource(stage("uniform vec4 tint;", "outColour = tint;"));
    ASSERT_TRUE(shader);
    for (const auto& [colour, expected] :
         {std::pair{glm::vec4(1.f, 0.f, 0.f, 1.f), Pixel{255, 0, 0, 255}},
          std::pair{glm::vec4(0.f, 0.f, 1.f, 1.f), Pixel{0, 0, 255, 255}},
          std::pair{glm::vec4(0.f, 1.f, 0.f, 1.f), Pixel{0, 255, 0, 255}}}) {
        // No clear is needed between frames: each draw covers the same quad, so the pixel shows
        // only the newest tint.
        shader->setUniform("tint", colour);
        EXPECT_EQ(drawn(shader, white).at(22, 32), expected);
    }
}

TEST_F(BatchShaderTest, TextureUniformsAreSampledFromUnitsOfTheirOwnAndTheUnitsArePutBack) {
    const auto shader = Shader::fromFragmentSource(
        stage("uniform sampler2D first;\nuniform sampler2D second;",
              "outColour = vec4(texture(first, fragTexCoords).r, texture(second, "
              "fragTexCoords).g, texture(tex0, fragTexCoords).b, 1.0);"));
    ASSERT_TRUE(shader);
    // Expected (200, 100, 50) takes red from "first", green from "second" and blue from tex0, the
    // texture being drawn.
    shader->setUniform("first", solid({200, 0, 0, 255}));
    shader->setUniform("second", solid({0, 100, 0, 255}));
    const auto blue = solid({0, 0, 50, 255});

    // What the game bound on the units the shader takes.
    const auto games = solid({1, 1, 1, 255});
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, games->getId());
    }
    glActiveTexture(GL_TEXTURE0);

    EXPECT_EQ(drawn(shader, blue).at(24, 34), (Pixel{200, 100, 50, 255}));
    // A later set replaces the texture on the same unit.
    shader->setUniform("first", solid({10, 0, 0, 255}));
    EXPECT_EQ(drawn(shader, blue).at(24, 34), (Pixel{10, 100, 50, 255}));

    // Units 1 and 2 are read back after both draws. They should still hold the texture bound
    // before the draws.
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // unit - GL_TEXTURE0 prints the unit as 1 or 2 rather than as the enum value.
        EXPECT_EQ(static_cast<GLuint>(bound), games->getId()) << "unit " << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(BatchShaderTest, SwitchingShadersBetweenDrawsKeepsTheirOrder) {
    const auto red = Shader::fromFragmentSource(stage("", "outColour = vec4(1, 0, 0, 1);"));
    const auto green = Shader::fromFragmentSource(stage("", "outColour = vec4(0, 1, 0, 1);"));
    // Each change of shader between draws starts a new draw call: red, then the engine's own
    // (nullptr), then green, then red again make 4 calls.
    ASSERT_TRUE(red && green);
    const auto grey = solid({90, 90, 90, 255});
    batch.begin();
    batch.setShader(red);
    batch.draw(white, 10.f, 10.f);
    batch.setShader(nullptr);
    batch.draw(grey, 14.f, 10.f);
    batch.setShader(green);
    batch.draw(white, 18.f, 10.f);
    batch.setShader(red);
    batch.draw(white, 22.f, 10.f);
    batch.end();
    EXPECT_EQ(batch.getDrawCalls(), 4);
    const Frame frame = gl.read();
    // The quads overlap, and later ones cover earlier ones. x 11 lies only in the first quad. x 15
    // lies in the grey quad, before the green one starts at 18. x 19 is green, since the last red
    // starts at 22. x 29 lies only in the last red quad, which spans 22 to 29.
    EXPECT_EQ(frame.at(11, 12), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frame.at(15, 12), (Pixel{90, 90, 90, 255}));
    EXPECT_EQ(frame.at(19, 12), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(frame.at(29, 12), (Pixel{255, 0, 0, 255}));
    // The shader stays set for later batches until changed.
    EXPECT_EQ(drawn(red, white, 100.f, 100.f).at(101, 101), (Pixel{255, 0, 0, 255}));
}

TEST_F(BatchShaderTest, AShaderThatFailsIsOneErrorLineAndTheEnginesOwnDraws) {
    // The temporary folder holds the shader file that does not compile and gives a path for the
    // file that does not exist.
    const OmbrixTest::TempDir dir;
    const std::string broken = dir.file("broken.frag");
    std::ofstream(broken) << stage("", "outColour = undeclared;");
    const struct {
        const char* name;
        std::function<std::shared_ptr<Shader>()> make;
        std::string start;
    } cases[] = {
        {"source that does not compile",
         [] { return Shader::fromFragmentSource("#version 400 core\nthis is not GLSL\n"); },
         "[ERROR] Compile log: "},
        {"file that does not compile", [&] { return Shader::loadFragment(broken); },
         "[ERROR] Compile log: "},
        {"missing file", [&] { return Shader::loadFragment(dir.file("missing.frag")); },
         "[ERROR] Error loading shader: " + dir.file("missing.frag") + ". Reason: no such file"},
        {"stage that does not link",
         [] { return Shader::fromFragmentSource("#version 400 core\nvoid helper() {}\n"); },
         "[ERROR] Link log: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const auto shader = c.make();
        EXPECT_FALSE(shader);
        // Each failure must log exactly one line. rfind(start, 0) == 0 checks that the line begins
        // with the expected prefix.
        ASSERT_EQ(log.lines().size(), 1U) << log.lines().back();
        EXPECT_EQ(log.lines()[0].rfind(c.start, 0), 0U) << log.lines()[0];
        EXPECT_GE(log.lines()[0].size(), c.start.size());
        gl.clear(0.f, 0.f, 0.f);
        // A failed load gives a null shader here. Passing it to setShader leaves the engine's own
        // shader, which draws the texture's colour unchanged.
        EXPECT_EQ(drawn(shader, solid({30, 60, 90, 255})).at(24, 34), (Pixel{30, 60, 90, 255}));
    }
}

TEST_F(BatchShaderTest, UnknownUniformNamesWarnOncePerNameAndAProgramOfAnotherKindIsRefused) {
    const auto shader = Shader::fromFragmentSource(
        stage("uniform float used;", "outColour = vec4(used, 0.0, 0.0, 1.0);"));
    ASSERT_TRUE(shader);
    // "missing" is set twice with different types but warned of only once. "other" gets its own
    // warning even though it is a texture. "used" exists, so setting it stays silent.
    shader->setUniform("missing", 1.f);
    shader->setUniform("missing", glm::vec4(1.f));
    shader->setUniform("other", solid({1, 2, 3, 4}));
    shader->setUniform("used", 1.f);
    EXPECT_EQ(log.lines(), (Lines{"[WARNING] Shader::setUniform: the program has no uniform "
                                  "\"missing\" (unused uniforms are compiled away)",
                                  "[WARNING] Shader::setUniform: the program has no uniform "
                                  "\"other\" (unused uniforms are compiled away)"}));
    EXPECT_EQ(drawn(shader, white).at(24, 34), (Pixel{255, 0, 0, 255}));

    log.clear();
    // A default-constructed Shader has no program built. setShader refuses it with one error line,
    // and the draw still shows the texture's plain colour.
    const auto plain = std::make_shared<Shader>();
    gl.clear(0.f, 0.f, 0.f);
    EXPECT_EQ(drawn(plain, solid({30, 60, 90, 255})).at(24, 34), (Pixel{30, 60, 90, 255}));
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].rfind("[ERROR] SpriteBatch::setShader: ", 0), 0U);
}

TEST_F(BatchShaderTest, ShapesReachTheStageAsAWhiteTexelTintedWithTheirCoverage) {
    const auto plain = Shader::fromFragmentSource(
        stage("", "outColour = texture(tex0, fragTexCoords) * fragColour;"));
    ASSERT_TRUE(plain);
    const auto grey = solid({90, 90, 90, 255});
    // Alpha blending lets the half-covered rectangle's coverage blend over the black frame instead
    // of replacing it.
    Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
    batch.begin();
    batch.setShader(plain);
    // The red rectangle covers x and y 10 to 29, and the grey sprite covers 20 to 27 on top of it.
    // So (22, 22) and (27, 27) are grey, while (12, 12) and (29, 29) show red.
    batch.drawRect({10.f, 10.f, 20.f, 20.f}, {1.f, 0.f, 0.f, 1.f});
    batch.draw(grey, 20.f, 20.f);
    // Half a pixel wide: half covered.
    batch.drawRect({40.f, 10.f, 0.5f, 4.f}, {0.f, 1.f, 0.f, 1.f});
    batch.end();
    const Frame frame = gl.read();
    EXPECT_EQ(frame.at(12, 12), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frame.at(22, 22), (Pixel{90, 90, 90, 255})) << "the sprite after the shape";
    EXPECT_EQ(frame.at(27, 27), (Pixel{90, 90, 90, 255}));
    EXPECT_EQ(frame.at(29, 29), (Pixel{255, 0, 0, 255}));
    // Half coverage of full green over black gives about 128 in the green channel, while the pixel
    // at x 41 is never touched.
    EXPECT_NEAR(frame.at(40, 11)[1], 128, 3);
    EXPECT_EQ(frame.at(41, 11), (Pixel{0, 0, 0, 255}));
    // The empty log shows that drawRect and draw used with the same game shader raise no warning.
    EXPECT_EQ(log.lines(), Lines{});
}

} // namespace
