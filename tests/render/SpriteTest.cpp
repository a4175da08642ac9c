/*
 * Tests Ombrix::Sprite by drawing into a real GL frame and reading the pixels back. Each TEST_F
 * runs under RenderFixture, whose `gl` clears, resizes and reads the frame and whose `log` holds
 * the captured log lines. The helpers write small PNGs into the fixture's TempDir and load them as
 * textures, so every draw starts from a file on disk. Cases that need no GL context, or a changed
 * working directory, run in their own process through OMBRIX_EXPECT_IN_OWN_PROCESS and collect
 * their results in ChildChecks.
 */
#include "render/RenderFixture.hpp"
#include "support/ChildChecks.hpp"
#include "support/CurrentDirectory.hpp"
#include "support/TempDir.hpp"
#include "support/files/PngFile.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using OmbrixTest::Box;
using OmbrixTest::ChildChecks;
using OmbrixTest::Pixel;
using OmbrixTest::PngColour;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using Lines = std::vector<std::string>;

// Opaque colours for comparing with what the frame reads back; orientedTexture writes only their
// first three bytes.
constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel white{255, 255, 255, 255};

// A picture whose orientation shows: a red first row, a blue last row, and between them a
// green left half and a white right half.
std::shared_ptr<Ombrix::Texture> orientedTexture(const TempDir& dir, int width, int height) {
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The row tests come first, so the first and last rows are red and blue across the
            // whole width; at width 100, columns 0 to 49 are green.
            const Pixel& p = y == 0 ? red : y == height - 1 ? blue : x < width / 2 ? green : white;
            // Only the RGB bytes go in, three samples a pixel, to match the Rgb PNG written below.
            samples.insert(samples.end(), p.begin(), p.begin() + 3);
        }
    }
    // Every call reuses one file name, so each texture is loaded before a later call overwrites
    // the file.
    const std::string path = dir.file("oriented.png");
    OmbrixTest::writePng(path, width, height, PngColour::Rgb, samples);
    return Ombrix::Texture::load(path);
}

// Repeats `rgba` for every pixel; it must hold four samples, because the file is written as Rgba.
std::shared_ptr<Ombrix::Texture> solidTexture(const TempDir& dir, int width, int height,
                                              const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < width * height; ++i) {
        samples.insert(samples.end(), rgba.begin(), rgba.end());
    }
    const std::string path = dir.file("solid.png");
    OmbrixTest::writePng(path, width, height, PngColour::Rgba, samples);
    return Ombrix::Texture::load(path);
}

// Both edges of the box are inclusive, so Box{10, 20, 109, 69} spans 100 by 50 pixels.
bool allLit(const OmbrixTest::Frame& frame, const Box& box) {
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (!frame.lit(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Reads the MVP uniform of whichever program the last draw left bound, so tests can see the
// projection Sprite used.
glm::mat4 currentMvp() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Starts at all zeros, so a read that writes nothing cannot match any real projection.
    glm::mat4 matrix(0.0f);
    glGetUniformfv(static_cast<GLuint>(program),
                   glGetUniformLocation(static_cast<GLuint>(program), "MVP"),
                   glm::value_ptr(matrix));
    return matrix;
}

class SpriteTest : public RenderFixture {
protected:
    TempDir dir;
};

// The constructor must throw and also log the same message as a FATAL line, which is checked after
// the catch.
TEST_F(SpriteTest, EmptyTextureIsFatalForTheConstructor) {
    try {
        Ombrix::Sprite sprite(nullptr, 1.0f, 2.0f);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Sprite texture can't be null!");
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[FATAL] Sprite texture can't be null!"});
}

// The child has no GL context at all: any GL call would crash it.
int drawOfEmptyTextureWithoutContext() {
    // This runs in a child process; the checks gather failures, and result() hands them back to
    // the parent test.
    ChildChecks checks;
    const OmbrixTest::LogCapture log;
    checks.expectRuntimeError([] { Ombrix::Sprite::draw(nullptr, 0.0f, 0.0f); },
                              "Sprite texture can't be null!");
    checks.expectEqual(log.lines(), Lines{"[FATAL] Sprite texture can't be null!"}, "log");
    return checks.result();
}

// A plain TEST rather than a TEST_F, so no RenderFixture is set up for this case.
TEST(SpriteDeathTest, ClassDrawOfEmptyTextureThrowsBeforeAnyGlCall) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(drawOfEmptyTextureWithoutContext);
}

TEST_F(SpriteTest, ClassDrawCoversExactlyTheTexturePixelsUpright) {
    // A 100 by 50 picture at (10, 20) has its right edge at 10 + 100 - 1 = 109 and its bottom edge
    // at 20 + 50 - 1 = 69.
    const auto texture = orientedTexture(dir, 100, 50);
    ASSERT_TRUE(texture);

    Ombrix::Sprite::draw(texture, 10.0f, 20.0f);

    const auto frame = gl.read();
    const Box expected{10, 20, 109, 69};
    EXPECT_EQ(frame.litBox(), expected);
    EXPECT_TRUE(allLit(frame, expected));
    // Image row 0 lands on frame row 20 and the last row on frame row 69, so red above blue shows
    // the picture is not flipped.
    for (int x = 10; x <= 109; ++x) {
        ASSERT_EQ(frame.at(x, 20), red) << "top row, x " << x;
        ASSERT_EQ(frame.at(x, 69), blue) << "bottom row, x " << x;
    }
    // Frame row 45 is image row 25, inside the split band. Image column 49 falls on frame x 59 and
    // column 50 on frame x 60, which is the green-white border.
    EXPECT_EQ(frame.at(10, 45), green);
    EXPECT_EQ(frame.at(59, 45), green);
    EXPECT_EQ(frame.at(60, 45), white);
    EXPECT_EQ(frame.at(109, 45), white);
}

// The window is 400 by 300 here, as the first matrix of the projection test also shows, so this
// sprite should cover every pixel.
TEST_F(SpriteTest, SpriteOfTheWindowSizeFillsItAndOutlivesItsTwin) {
    const auto texture = solidTexture(dir, 400, 300, {0, 128, 255, 255});
    ASSERT_TRUE(texture);
    auto twin = std::make_shared<Ombrix::Sprite>(texture, 0.0f, 0.0f);
    const auto sprite = std::make_shared<Ombrix::Sprite>(texture, 0.0f, 0.0f);
    // A twin that shares the texture is drawn and destroyed first. The later draw must still fill
    // the frame, so tearing down one Sprite must not spoil what the other one uses.
    twin->draw();
    twin.reset();
    // Clearing removes the twin's output, so every checked pixel comes from `sprite`.
    gl.clear(0.0f, 0.0f, 0.0f);

    sprite->draw();

    const auto frame = gl.read();
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            ASSERT_EQ(frame.at(x, y), (Pixel{0, 128, 255, 255})) << x << "," << y;
        }
    }
}

TEST_F(SpriteTest, ProjectionFollowsTheWindowSize) {
    const auto texture = orientedTexture(dir, 100, 50);
    ASSERT_TRUE(texture);
    Ombrix::Sprite::draw(texture, 0.0f, 0.0f);

    const glm::mat4 small = currentMvp();
    // The class-level draw leaves its program bound, so its MVP can be read and compared with
    // Sprite::projection for the same size.
    EXPECT_EQ(small, Ombrix::Sprite::projection(400, 300));
    // glm takes the values column by column. x from 0 to 400 maps to -1 to 1, and y from 0 to 300
    // maps to 1 to -1, so frame (0, 0) is the top-left corner; for example, y 300 gives 300 *
    // -2/300 + 1 = -1.
    const glm::mat4 exact(2.0f / 400.0f, 0, 0, 0,          //
                          0, 2.0f / (0.0f - 300.0f), 0, 0, //
                          0, 0, -1, 0,                     //
                          -1, 1, 0, 1);
    EXPECT_EQ(small, exact);

    // After the resize, the next draw must build its projection from the new size.
    gl.resize(800, 600);
    gl.clear(0.0f, 0.0f, 0.0f);
    Ombrix::Sprite::draw(texture, 700.0f, 550.0f);

    // The bottom-right corner of the 800 by 600 frame must land on clip (1, -1).
    EXPECT_EQ(currentMvp() * glm::vec4(800.0f, 600.0f, 0.0f, 1.0f),
              glm::vec4(1.0f, -1.0f, 0.0f, 1.0f));
    const auto frame = gl.read();
    // A 100 by 50 picture at (700, 550) ends exactly on the frame's edges, at x 799 and y 599.
    EXPECT_EQ(frame.litBox(), (Box{700, 550, 799, 599}));
    EXPECT_EQ(frame.at(700, 550), red);
    EXPECT_EQ(frame.at(799, 599), blue);
}

TEST_F(SpriteTest, BlendingIsLeftAsTheCallerSetIt) {
    // Half-transparent blue over a red background.
    const auto texture = solidTexture(dir, 4, 4, {0, 0, 255, 128});
    ASSERT_TRUE(texture);
    const struct {
        bool blend;
        Pixel seen;
    } cases[] = {{true, {127, 0, 128, 255}}, {false, {0, 0, 255, 128}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend ? "blending on" : "blending off");
        gl.clear(1.0f, 0.0f, 0.0f);
        if (c.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }

        Ombrix::Sprite::draw(texture, 0.0f, 0.0f);

        // Sprite::draw must neither turn blending on nor turn it off.
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE);
        const Pixel seen = gl.read().at(1, 1);
        // Alpha is not compared, and each colour channel may differ by 1 for rounding.
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(seen[channel], c.seen[channel], 1) << "channel " << channel;
        }
        // Blending is reset so that the next case starts with it off.
        glDisable(GL_BLEND);
    }
}

// The failing draw has to be the first sprite draw in its process, so this body runs in its own
// process.
int firstDrawWithoutShaders() {
    ChildChecks checks;
    auto& gl = OmbrixTest::GlContext::get();
    gl.clear(0.0f, 0.0f, 0.0f);
    const TempDir image;
    // The texture is loaded before the working directory changes, because its file lives under
    // `image`.
    const auto texture = orientedTexture(image, 4, 4);
    // Neither shader file exists here: reading the fragment one would log it.
    const TempDir empty;
    // From here on, relative paths resolve inside an empty directory, so shaders/spriteShader.vert
    // is not found.
    const OmbrixTest::CurrentDirectory inside(empty.get());
    // The message names the working directory, which is read after the change so it matches the
    // empty one.
    const std::string failure = "Failed to create shader for sprite! File: "
                                "\"shaders/spriteShader.vert\". Working directory: \"" +
                                std::filesystem::current_path().u8string() + "\"";
    OmbrixTest::LogCapture log;
    checks.expectRuntimeError([&] { Ombrix::Sprite::draw(texture, 0.0f, 0.0f); }, failure);
    checks.expectEqual(log.lines(),
                       Lines{"[ERROR] Error loading shader: shaders/spriteShader.vert. Reason: no "
                             "such file",
                             "[FATAL] " + failure},
                       "log");
    // The set-up is not retried: later draws draw nothing and say nothing.
    log.clear();
    // This draw uses the same texture and the same empty directory, so only the missing set-up can
    // explain an empty log and a blank frame.
    Ombrix::Sprite::draw(texture, 0.0f, 0.0f);
    checks.expectEqual(log.lines(), Lines{}, "log of a later draw");
    // Pixel (1, 1) lies inside the 4 by 4 texture's area, and the frame was cleared to black
    // beforehand.
    checks.expect(!gl.read().lit(1, 1), "a later draw draws nothing");
    return checks.result();
}

TEST(SpriteDeathTest, MissingVertexShaderFailsTheFirstDrawWithoutReadingTheFragment) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(firstDrawWithoutShaders);
}

} // namespace
