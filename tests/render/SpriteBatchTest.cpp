/*
 * Checks SpriteBatch against single Sprite::draw calls, then its cut, scale, turn and tint
 * options, its grouping of draws into draw calls, its independence from window size, the OpenGL
 * state it leaves behind, its handling of a null texture, its allocations, and how its buffers
 * shrink. Every test follows the same order: begin, any number of draw or drawText calls, end,
 * then read the frame, draw-call count or buffer size. The fixture's gl context, the log capture
 * and a temporary image directory are shared by the tests through RenderFixture and
 * SpriteBatchTest.
 */
#include "render/RenderFixture.hpp"
#include "support/AllocationCounter.hpp"
#include "support/ChildChecks.hpp"
#include "support/CurrentDirectory.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include "engine/render/QuadStream.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ombrix::SpriteBatch;
using Ombrix::Texture;
using OmbrixTest::Box;
using OmbrixTest::ChildChecks;
using OmbrixTest::Frame;
using OmbrixTest::makeTexture;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using Options = SpriteBatch::Options;

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel white{255, 255, 255, 255};

// The 8 x 8 size matters below: squares drawn 4 pixels apart overlap by half, and a square drawn
// at the origin lights the box 0,0 to 7,7.
std::shared_ptr<Texture> solid(const TempDir& dir, const std::string& name, const Pixel& colour) {
    return OmbrixTest::solidTexture(dir, name, 8, 8, colour);
}

// Every texel differs from its neighbours in every channel, alpha included, so that any
// difference in placement or filtering shows in the blended frame.
Pixel noise(int x, int y) {
    // The constants only scramble the coordinates; the choice of colour values comes from the
    // lines after.
    const std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093U ^
                               static_cast<std::uint32_t>(y) * 19349663U ^ 0x9e3779b9U;
    const std::uint32_t mixed = hash * 2654435761U;
    // Alpha is 64 plus at most 127 plus at most 63, so it runs from 64 to 254: never transparent
    // and never opaque, so blending always mixes texel and background.
    return {static_cast<std::uint8_t>(mixed >> 24), static_cast<std::uint8_t>(mixed >> 16),
            static_cast<std::uint8_t>(mixed >> 8),
            static_cast<std::uint8_t>(64 + (mixed & 0x7f) + (mixed >> 7 & 0x3f))};
}

// 40 x 20: red, green over blue, white, so that position, part and orientation show.
Pixel quadrants(int x, int y) {
    // With the 40 x 20 texture each quadrant is 20 x 10 texels.
    if (y < 10) {
        return x < 20 ? red : green;
    }
    return x < 20 ? blue : white;
}

// Only red, green and blue are compared, each within 1, so 127 passes for 128; alpha is left out.
bool near(const Pixel& seen, const Pixel& expected) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(seen[channel] - expected[channel]) > 1) {
            return false;
        }
    }
    return true;
}

std::string describe(const Pixel& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// How many pixels differ, and where the first one is.
std::string difference(const Frame& a, const Frame& b) {
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // The post-increment makes the test true only for the first differing pixel, while
            // count still goes up for every one.
            if (a.at(x, y) != b.at(x, y) && count++ == 0) {
                first = "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        describe(a.at(x, y)) + " against " + describe(b.at(x, y));
            }
        }
    }
    // With no difference, first stays empty and the text reads "0 pixels differ, ".
    return std::to_string(count) + " pixels differ, " + first;
}

// Blending is set by each test before drawing, since the batch leaves GL_BLEND as it finds it.
void blendAlpha() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Each test gets a fresh temporary directory and a fresh batch.
class SpriteBatchTest : public RenderFixture {
protected:
    TempDir dir;
    SpriteBatch batch;
};

// Fractional positions, odd texture sizes and odd window sizes make any difference in rounding
// show; frames must match exactly.
TEST_F(SpriteBatchTest, DefaultOptionsMatchSpriteDrawPixelForPixel) {
    const auto odd = makeTexture(dir, "odd", 37, 23, noise);
    const auto square = makeTexture(dir, "square", 64, 64, noise);
    ASSERT_TRUE(odd && square);
    const struct {
        int width;
        int height;
        std::shared_ptr<Texture> texture;
        std::vector<glm::vec2> positions;
    } cases[] = {
        {400, 300, odd, {{10.0f, 20.0f}, {10.5f, 20.25f}, {101.3f, 57.7f}, {-5.5f, -3.25f}}},
        {401, 299, odd, {{0.0f, 0.0f}, {33.33f, 17.875f}, {380.75f, 290.5f}, {200.1f, 100.9f}}},
        {637, 481, square, {{0.5f, 0.5f}, {31.49f, 47.51f}, {600.2f, 450.6f}, {300.0f, 200.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        gl.resize(c.width, c.height);
        gl.clear(0.1f, 0.2f, 0.3f);
        blendAlpha();
        for (const glm::vec2& p : c.positions) {
            Ombrix::Sprite::draw(c.texture, p.x, p.y);
        }
        const Frame sprites = gl.read();
        // The second pass starts from the same clear colour and blend state, so only the drawing
        // path differs between the frames.
        gl.clear(0.1f, 0.2f, 0.3f);
        blendAlpha();

        batch.begin();
        for (const glm::vec2& p : c.positions) {
            batch.draw(c.texture, p.x, p.y);
        }
        batch.end();

        const Frame batched = gl.read();
        EXPECT_TRUE(batched == sprites) << difference(batched, sprites);
        // Four draws of one texture form one run, hence one draw call.
        EXPECT_EQ(batch.getDrawCalls(), 1);
    }
}

TEST_F(SpriteBatchTest, OptionsCutScaleTurnAndTintTheQuad) {
    const auto texture = makeTexture(dir, "quadrants", 40, 20, quadrants);
    ASSERT_TRUE(texture);
    struct Sample {
        int x;
        int y;
        Pixel colour;
    };
    // Builds an Options by applying a setter lambda, so each case can state its options inline in
    // the array.
    auto options = [](auto&& set) {
        Options o;
        set(o);
        return o;
    };
    const struct {
        const char* name;
        glm::vec2 at;
        Options options;
        bool blend;
        Box box;
        std::vector<Sample> samples; // only where every pixel of the box has one colour
    } cases[] = {
        {"whole texture", {10, 10}, Options{}, false, {10, 10, 49, 29}, {{10, 10, red}}},
        {"source: the top right quarter",
         {10, 10},
         options([](Options& o) {
             // A source of 20, 0, 20, 10 picks texels 20 to 39 across and 0 to 9 down, all green,
             // so the lit box is 20 x 10 at the draw position.
             o.source = {20, 0, 20, 10};
         }),
         false,
         {10, 10, 29, 19},
         {}},
        {"source of width 0: the whole texture",
         {10, 10},
         options([](Options& o) {
             // A zero width falls back to the whole texture: the box is the full 40 x 20 with red
             // and white at its corners.
             o.source = {20, 0, 0, 10};
         }),
         false,
         {10, 10, 49, 29},
         {{10, 10, red}, {49, 29, white}}},
        {"scale 2 from the top-left corner",
         {100, 50},
         options([](Options& o) {
             // Scale 2 about the default top-left origin: 40 x 20 becomes 80 x 40, from 100,50 to
             // 179,89.
             o.scale = {2, 2};
         }),
         false,
         {100, 50, 179, 89},
         {{110, 60, red}, {170, 60, green}, {110, 80, blue}, {170, 80, white}}},
        {"scale 3 by 0.5",
         {100, 150},
         options([](Options& o) {
             o.scale = {3.0f, 0.5f};
         }),
         false,
         {100, 150, 219, 159},
         {{110, 152, red}, {210, 152, green}, {110, 157, blue}, {210, 157, white}}},
        {"scale 0.5 about the centre",
         {300, 100},
         options([](Options& o) {
             // The origin 20,10 is the texture centre, so the 20 x 10 result is centred on
             // 100,300's neighbour 300,100: 290 to 309 across, 95 to 104 down.
             o.origin = {20, 10};
             o.scale = {0.5f, 0.5f};
         }),
         false,
         {290, 95, 309, 104},
         {{292, 96, red}, {307, 96, green}, {292, 103, blue}, {307, 103, white}}},
        {"rotation 90 about the centre: red comes to the top right",
         {200, 150},
         options([](Options& o) {
             // Turned about its centre, the 40 x 20 quad becomes 20 x 40, covering 190 to 209 and
             // 130 to 169; with y pointing down, red moves from top left to top right.
             o.origin = {20, 10};
             o.rotation = 90;
         }),
         false,
         {190, 130, 209, 169},
         {{205, 140, red}, {205, 160, green}, {195, 140, blue}, {195, 160, white}}},
        {"rotation 90 about the top-left corner",
         {100, 200},
         options([](Options& o) { o.rotation = 90; }),
         false,
         {80, 200, 99, 239},
         {{95, 210, red}, {95, 230, green}, {85, 210, blue}, {85, 230, white}}},
        {"tint multiplies each texel",
         {10, 100},
         options([](Options& o) {
             // Each channel is multiplied: red 255 by 0.5 gives about 128, green stays 255, and
             // white becomes 128, 255, 64.
             o.tint = {0.5f, 1.0f, 0.25f, 1.0f};
         }),
         false,
         {10, 100, 49, 119},
         {{15, 105, {128, 0, 0, 255}}, {45, 105, green}, {45, 115, {128, 255, 64, 255}}}},
        {"tint alpha multiplies the texels' alpha",
         {10, 200},
         options([](Options& o) {
             // Blended over black at half alpha, red gives about 128,0,0 and white about 128 in
             // each channel; the 255 alpha in the samples is not compared.
             o.tint = {1.0f, 1.0f, 1.0f, 0.5f};
         }),
         true,
         {10, 200, 49, 219},
         {{15, 205, {128, 0, 0, 255}}, {45, 215, {128, 128, 128, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gl.clear(0.0f, 0.0f, 0.0f);
        // Only the alpha-tint case blends; the others draw opaque over black.
        if (c.blend) {
            blendAlpha();
        }

        batch.begin();
        batch.draw(texture, c.at.x, c.at.y, c.options);
        batch.end();

        const Frame frame = gl.read();
        EXPECT_EQ(frame.litBox(), c.box);
        // With no samples given, both box corners and then every pixel in the box must be green.
        const std::vector<Sample> everywhere =
            c.samples.empty() ? std::vector<Sample>{{c.box.left, c.box.top, green},
                                                    {c.box.right, c.box.bottom, green}}
                              : c.samples;
        for (const Sample& s : everywhere) {
            EXPECT_TRUE(near(frame.at(s.x, s.y), s.colour))
                << "at " << s.x << "," << s.y << ": " << describe(frame.at(s.x, s.y));
        }
        if (c.samples.empty()) {
            for (int y = c.box.top; y <= c.box.bottom; ++y) {
                for (int x = c.box.left; x <= c.box.right; ++x) {
                    ASSERT_EQ(frame.at(x, y), green) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(SpriteBatchTest, DrawOrderIsKeptAndEachTextureRunIsOneDrawCall) {
    const auto a = solid(dir, "a", red);
    const auto b = solid(dir, "b", blue);
    ASSERT_TRUE(a && b);
    const struct {
        std::string sequence;
        int drawCalls;
    } cases[] = {
        {"", 0},
        {"A", 1},
        {"AABBA", 3},
        {"ABABAB", 6},
        {"BBBBBBBBA", 2},
        {std::string(4096, 'A'), 1},
        // A full buffer flushes too.
        {std::string(Ombrix::detail::QuadStream::maxQuads + 1, 'B'), 2},
    };
    for (const auto& c : cases) {
        // Sequences run to maxQuads + 1 letters, so the trace shows only the first 10 and the
        // length.
        SCOPED_TRACE(c.sequence.substr(0, 10) + " (" + std::to_string(c.sequence.size()) + ")");
        gl.clear(0.0f, 0.0f, 0.0f);

        // Each 8-pixel square covers the right half of the one before: only the last is whole.
        batch.begin();
        for (std::size_t i = 0; i < c.sequence.size(); ++i) {
            // Positions wrap every 90 squares, so long sequences draw over the same 90 strips
            // again.
            batch.draw(c.sequence[i] == 'A' ? a : b, static_cast<float>(4 * (i % 90)), 0.0f);
        }
        batch.end();

        EXPECT_EQ(batch.getDrawCalls(), c.drawCalls);
        const Frame frame = gl.read();
        for (std::size_t i = 0; i < std::min<std::size_t>(c.sequence.size(), 90); ++i) {
            // Pixel 4i + 1 lies under square i (4i to 4i + 7) and square i - 1 (4i - 4 to 4i + 3),
            // but not square i + 1, which starts at 4i + 4.
            const int x = static_cast<int>(4 * i) + 1;
            // Squares i and i - 1 reach this strip, and so do those 90 places later.
            std::size_t last = i;
            // Square i - 1 is drawn before square i, so only j from i upwards can be last; for
            // "AABBA" and i = 2 only square 2 reaches the strip, giving blue.
            for (std::size_t j = i; j < c.sequence.size(); ++j) {
                if (j % 90 == i || (i > 0 && j % 90 == i - 1)) {
                    last = j;
                }
            }
            const Pixel expected = c.sequence[last] == 'A' ? red : blue;
            ASSERT_EQ(frame.at(x, 4), expected) << "strip " << i;
        }
    }
}

TEST_F(SpriteBatchTest, WindowResizeMovesNothingInWindowPixels) {
    const auto texture = makeTexture(dir, "noise", 37, 23, noise);
    ASSERT_TRUE(texture);
    Options turned;
    turned.origin = {18.5f, 11.5f};
    turned.rotation = 30.0f;
    turned.scale = {1.5f, 0.75f};
    auto drawFrame = [&] {
        gl.clear(0.0f, 0.0f, 0.0f);
        batch.begin();
        batch.draw(texture, 50.5f, 40.25f);
        batch.draw(texture, 200.0f, 150.0f, turned);
        batch.end();
        return gl.read();
    };
    const Frame small = drawFrame();
    const Box drawn = small.litBox();
    // Requires the first square at 50.5,40.25 to start on pixel 50,40 and everything to fit inside
    // the first window, so both frames can be compared over its area.
    ASSERT_TRUE(drawn.left == 50 && drawn.top == 40 && drawn.right < 300 && drawn.bottom < 200)
        << drawn;

    gl.resize(640, 480);
    const Frame large = drawFrame();

    // The same pixels are covered; a turned texel may round to a neighbouring value, since
    // clip coordinates differ with the window size.
    EXPECT_EQ(large.litBox(), small.litBox());
    // Only the small frame's area is compared, where both frames have pixels.
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            ASSERT_EQ(large.lit(x, y), small.lit(x, y)) << x << "," << y;
            ASSERT_TRUE(near(large.at(x, y), small.at(x, y)))
                << x << "," << y << ": " << describe(large.at(x, y)) << " against "
                << describe(small.at(x, y));
        }
    }
}

TEST_F(SpriteBatchTest, FlushRestoresWhatItBindsAndLeavesBlendingAlone) {
    const auto texture = solid(dir, "texture", red);
    const auto onUnit0 = solid(dir, "unit0", green);
    const auto onUnit3 = solid(dir, "unit3", blue);
    ASSERT_TRUE(texture && onUnit0 && onUnit3);
    // Any linked program will do: the sprites'.
    Ombrix::Sprite::draw(onUnit0, 300.0f, 0.0f);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(program, 0);
    // Clears earlier errors so the check after end reports only the batch's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A vertex array and buffer of the test's own are bound, so restoring them is told apart from
    // restoring zero.
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);

    for (const bool blend : {false, true}) {
        SCOPED_TRACE(blend ? "blending on" : "blending off");
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Different textures on units 0 and 3 with unit 3 left active let the checks see whether
        // the batch restores the active unit and each unit's binding.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, onUnit0->getId());
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, onUnit3->getId());
        if (blend) {
            blendAlpha();
        } else {
            glDisable(GL_BLEND);
        }

        batch.begin();
        batch.draw(texture, 0.0f, 0.0f);
        batch.end();

        auto integer = [](GLenum name) {
            GLint value = 0;
            glGetIntegerv(name, &value);
            return value;
        };
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), program);
        EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vertexArray));
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer));
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnit3->getId()));
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnit0->getId()));
        EXPECT_EQ(glIsEnabled(GL_BLEND), blend ? GL_TRUE : GL_FALSE);
        // Pixel 4,4 lies inside the 8 x 8 red square drawn at the origin.
        EXPECT_EQ(gl.read().at(4, 4), red);
    }
    // The vertex array is unbound before it and the buffer are deleted.
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
}

TEST_F(SpriteBatchTest, EmptyTextureIsFatalAndTheBatchGoesOn) {
    const auto texture = solid(dir, "texture", red);
    ASSERT_TRUE(texture);
    const std::function<void()> emptyDraws[] = {
        [&] { batch.draw(nullptr, 20.0f, 0.0f); },
        [&] { batch.draw(nullptr, 20.0f, 0.0f, Options{}); },
    };
    for (const auto& emptyDraw : emptyDraws) {
        gl.clear(0.0f, 0.0f, 0.0f);
        // Cleared each round so exactly one fatal line is expected per null draw.
        log.clear();
        batch.begin();
        // A valid draw before the null one shows the queued sprite survives the exception: end
        // still gives one draw call and the box 0,0 to 7,7.
        batch.draw(texture, 0.0f, 0.0f);
        try {
            emptyDraw();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Sprite texture can't be null!");
        }
        batch.end();

        EXPECT_EQ(log.lines(), std::vector<std::string>{"[FATAL] Sprite texture can't be null!"});
        EXPECT_EQ(batch.getDrawCalls(), 1);
        EXPECT_EQ(gl.read().litBox(), (Box{0, 0, 7, 7}));
    }
}

TEST_F(SpriteBatchTest, DrawingAllocatesNothingAfterTheFirstFrame) {
    const auto a = solid(dir, "a", red);
    const auto b = solid(dir, "b", blue);
    ASSERT_TRUE(a && b);
    Options turned;
    turned.rotation = 45.0f;
    turned.tint = {0.5f, 0.5f, 1.0f, 1.0f};
    auto frame = [&] {
        batch.begin();
        for (int i = 0; i < 3000; ++i) {
            const float x = static_cast<float>(i % 300);
            // Each b draw sits between a draws, so most b draws start a new run and then the
            // turned a draw another, giving about 8 runs per 7 iterations, well over 1000 draw
            // calls.
            batch.draw(i % 7 < 3 ? a : b, x, 10.0f);
            batch.draw(a, x, 100.0f, turned);
        }
        batch.end();
    };
    // The first frame grows the buffers; only the second is counted.
    frame();

    const OmbrixTest::AllocationCounter counter;
    frame();
    EXPECT_EQ(counter.allocations(), 0U);
    EXPECT_GT(batch.getDrawCalls(), 1000);
}

// One frame of a 300,000-letter text grows the buffers past 10 MB; once 256 frames of a few
// sprites have been drawn since, they are back to a small size, and steady frames of that size
// allocate nothing.
TEST_F(SpriteBatchTest, BuffersShrinkBackAfterAHugeFrame) {
    const auto a = solid(dir, "a", red);
    const auto font = Ombrix::Font::load("fonts/CabinBold.ttf", 12);
    ASSERT_TRUE(a && font);
    const auto few = [&] {
        batch.begin();
        for (int i = 0; i < 10; ++i) {
            batch.draw(a, static_cast<float>(i * 10), 10.0f);
        }
        batch.end();
    };
    few();
    // Buffer size after a small frame, the level the buffers should return to.
    const std::size_t small = batch.getBufferBytes();
    std::string text;
    // 300,000 letters cycling a to z, enough glyph quads to grow the buffers past 10 MB.
    for (int i = 0; i < 300000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    batch.begin();
    batch.drawText(font, 0.0f, 50.0f, text, {1.0f, 1.0f, 1.0f, 1.0f});
    batch.end();
    EXPECT_GT(batch.getBufferBytes(), 10000000u);
    for (int frame = 0; frame < 256; ++frame) {
        few();
    }
    // The bound is the larger of the baseline size and 256 KiB.
    EXPECT_LE(batch.getBufferBytes(), std::max<std::size_t>(small, 256 * 1024));

    const OmbrixTest::AllocationCounter counter;
    // Once shrunk, further frames of the same size must reuse the buffers.
    for (int frame = 0; frame < 300; ++frame) {
        few();
    }
    EXPECT_EQ(counter.allocations(), 0U);
}

// Runs in a child process; the result of its checks is what OMBRIX_EXPECT_IN_OWN_PROCESS sees.
int firstFlushWithoutShaders() {
    ChildChecks checks;
    auto& gl = OmbrixTest::GlContext::get();
    gl.clear(0.0f, 0.0f, 0.0f);
    const TempDir images;
    // The texture is made before the working directory changes, in a directory of its own.
    const auto texture = solid(images, "texture", red);
    const TempDir empty;
    // An empty working directory means the relative shader path "shaders/spriteBatch.vert" can't
    // be found at the first flush.
    const OmbrixTest::CurrentDirectory inside(empty.get());
    // The message holds the working directory as it is after the switch.
    const std::string failure = "Failed to create shader for sprite batch! File: "
                                "\"shaders/spriteBatch.vert\". Working directory: \"" +
                                std::filesystem::current_path().u8string() + "\"";
    OmbrixTest::LogCapture log;
    SpriteBatch batch;
    batch.begin();
    batch.draw(texture, 0.0f, 0.0f);
    // Only end builds the program, so the error comes from end, not from begin or draw.
    checks.expectRuntimeError([&] { batch.end(); }, failure);
    checks.expectEqual(log.lines(),
                       std::vector<std::string>{"[ERROR] Error loading shader: "
                                                "shaders/spriteBatch.vert. Reason: no such file",
                                                "[FATAL] " + failure},
                       "log");
    log.clear();
    // A later flush logs nothing, lights nothing and counts zero draw calls: the failed build is
    // not tried again.
    batch.begin();
    batch.draw(texture, 0.0f, 0.0f);
    batch.end();
    checks.expectEqual(log.lines(), std::vector<std::string>{}, "log of a later flush");
    checks.expect(!gl.read().lit(1, 1), "a later flush draws nothing");
    checks.expectEqual(batch.getDrawCalls(), 0, "draw calls of a later flush");
    return checks.result();
}

// The program is built once per process, so its failure needs a fresh one.
TEST(SpriteBatchDeathTest, MissingShaderFailsTheFirstFlushOnceAndLaterOnesDrawNothing) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(firstFlushWithoutShaders);
}

} // namespace
