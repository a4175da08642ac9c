/*
 * Tests textures built from in-memory Images rather than files: creation and partial updates,
 * filtering, wrapping, mipmaps, and the texture that a RenderTexture draws into. Stored texels are
 * read straight back through TextureProbe and compared with bytesOf an expected Image. Drawn
 * results go through the fixture's draw helper, which runs one SpriteBatch begin, draw and end,
 * and then through gl.read(). Most cases also check the captured log: empty on success, or exactly
 * the stated ERROR lines on failure.
 */
#include "render/RenderFixture.hpp"
#include "support/TestImages.hpp"
#include "support/TextureProbe.hpp"

#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Ombrix::Image;
using Ombrix::SpriteBatch;
using Ombrix::Texture;
using Ombrix::TextureFilter;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
namespace TextureProbe = OmbrixTest::TextureProbe;
using OmbrixTest::bytesOf;
using OmbrixTest::imageOf;
using Rgba = glm::u8vec4;

// Frame compares Pixel values, so colours given as glm vectors are converted for the drawn checks.
Pixel pixelOf(const Rgba& rgba) {
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Opaque, so that what is drawn is what the texture holds.
constexpr Rgba checker[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// Indexes the 2 by 2 checker as y * 2 + x: (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) white.
Rgba checkerTexel(int x, int y) {
    return checker[y * 2 + x];
}

// distinctPixel's colour with alpha forced to 255, so the drawn pixel shows exactly the texel's
// colour.
Rgba opaqueDistinct(int x, int y) {
    Rgba texel = OmbrixTest::distinctPixel(x, y);
    texel[3] = 255;
    return texel;
}

class TextureFromImageTest : public RenderFixture {
protected:
    // Draws `texture` with its top-left corner at (x, y), its source rectangle `source` scaled
    // by `scale`.
    void draw(const std::shared_ptr<Texture>& texture, float x, float y, float scale,
              const glm::vec4& source = {0.f, 0.f, 0.f, 0.f}) {
        // The same scale is used on both axes; a 2 by 2 texture at scale 8 covers 16 by 16 pixels.
        SpriteBatch::Options options;
        options.scale = {scale, scale};
        // The all-zero default is passed when a test gives no source, and the tests that omit it
        // expect the whole texture to be drawn.
        options.source = source;
        batch.begin();
        batch.draw(texture, x, y, options);
        batch.end();
    }

    SpriteBatch batch;
};

TEST_F(TextureFromImageTest, CreateUploadsTheImageAndUpdateReplacesOnlyItsRectangle) {
    // A 7 by 5 image of distinct pixels, so a texel written in the wrong place changes the bytes.
    const Image image = OmbrixTest::distinctImage(7, 5);
    const auto texture = Texture::create(image);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 7U);
    EXPECT_EQ(texture->getHeight(), 5U);
    EXPECT_EQ(TextureProbe::texels(texture->getId()), bytesOf(image));

    // A 2 by 3 patch at (5, 2) covers columns 5 to 6 and rows 2 to 4, reaching the right and
    // bottom edges exactly.
    const Image patch(2, 3, {1, 2, 3, 4});
    ASSERT_TRUE(texture->update(patch, 5, 2));
    Image expected = image;
    // Image::copy applies the same patch on the CPU side to give the expected bytes.
    expected.copy(patch, 5, 2);
    EXPECT_EQ(TextureProbe::texels(texture->getId()), bytesOf(expected));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureFromImageTest, AnUpdateThatDoesNotFitIsOneErrorLineAndChangesNothing) {
    const Image image = OmbrixTest::distinctImage(7, 5);
    const auto texture = Texture::create(image);
    ASSERT_TRUE(texture);
    const struct {
        const char* name;
        int width;
        int height;
        int x;
        int y;
    } cases[] = {{"left of it", 2, 2, -1, 0},
                 {"above it", 2, 2, 0, -1},
                 {"past the right edge", 2, 2, 6, 0},
                 {"past the bottom edge", 2, 2, 0, 4},
                 {"larger than the texture", 8, 5, 0, 0},
                 {"where sums overflow", 2, 2, INT_MAX, INT_MAX}};
    // Column 6 plus width 2 ends at 8, past width 7, and row 4 plus height 2 ends at 6, past 5.
    // The last case places the patch at INT_MAX, where x + width does not fit in an int.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(texture->update(Image(c.width, c.height, {9, 9, 9, 9}), c.x, c.y));
        ASSERT_EQ(log.lines().size(), 1U);
        // rfind at position 0 only checks that the line starts with the prefix, so the reason
        // after it may vary.
        EXPECT_EQ(log.lines()[0].rfind("[ERROR] Unable to update texture. Reason: ", 0), 0U)
            << log.lines()[0];
        // A rejected update must leave every texel as it was created.
        EXPECT_EQ(TextureProbe::texels(texture->getId()), bytesOf(image));
    }
}

TEST_F(TextureFromImageTest, AnEmptyImageMakesNoTexture) {
    std::shared_ptr<Texture> texture;
    // namesKeptBy counts the GL texture names still held after the call; 0 means the failed create
    // left none behind.
    const GLuint kept = TextureProbe::namesKeptBy([&] { texture = Texture::create(Image(0, 0)); });
    EXPECT_FALSE(texture);
    EXPECT_EQ(kept, 0U);
    ASSERT_EQ(log.lines().size(), 2U); // the empty image's own line, then create's
    EXPECT_EQ(log.lines()[1], "[ERROR] Unable to create texture. Reason: the image is empty");
}

TEST_F(TextureFromImageTest, NearestKeepsACheckerCrispAtEightTimesAndLinearBlendsIt) {
    const auto texture = Texture::create(imageOf(2, 2, checkerTexel));
    ASSERT_TRUE(texture);
    // A newly created texture starts with Linear filtering.
    EXPECT_EQ(texture->getFilter(), TextureFilter::Linear);

    texture->setFilter(TextureFilter::Nearest);
    EXPECT_EQ(texture->getFilter(), TextureFilter::Nearest);
    draw(texture, 10.f, 20.f, 8.f);
    Frame frame = gl.read();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // At scale 8 each texel is an 8 by 8 block, so x / 8 and y / 8 pick the texel; offset
            // (9, 3), for example, shows green.
            ASSERT_EQ(frame.at(10 + x, 20 + y), pixelOf(checkerTexel(x / 8, y / 8)))
                << "at " << x << ", " << y;
        }
    }

    texture->setFilter(TextureFilter::Linear);
    // Clamped, so that the corners do not blend with the opposite edges.
    texture->setRepeated(false);
    gl.clear(0.f, 0.f, 0.f);
    // The same 16 by 16 area is drawn again, now with Linear filtering, so pixels between texel
    // centres mix colours.
    draw(texture, 10.f, 20.f, 8.f);
    frame = gl.read();
    std::set<Pixel> colours;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            colours.insert(frame.at(10 + x, 20 + y));
        }
    }
    EXPECT_GT(colours.size(), 4U) << "linear filtering blends between the texels";
    // At the outer corners each quarter keeps its own colour.
    EXPECT_EQ(frame.at(10, 20), pixelOf(checker[0]));
    // (25, 35) is the last pixel of the block, the one farthest into the white texel.
    EXPECT_EQ(frame.at(25, 35), pixelOf(checker[3]));
}

TEST_F(TextureFromImageTest,
       ARepeatedTextureTilesASourceRectangleLargerThanItAndAClampedOneStretchesItsEdge) {
    // A 4 by 3 texture whose opaque texels all differ, so each drawn pixel shows which texel was
    // sampled.
    const auto texture = Texture::create(imageOf(4, 3, opaqueDistinct));
    ASSERT_TRUE(texture);
    texture->setFilter(TextureFilter::Nearest);
    // Textures made from images start out repeated.
    EXPECT_TRUE(texture->isRepeated());
    for (const bool repeated : {true, false}) {
        SCOPED_TRACE(repeated ? "repeated" : "clamped");
        texture->setRepeated(repeated);
        EXPECT_EQ(texture->isRepeated(), repeated);
        gl.clear(0.f, 0.f, 0.f);
        // The 12 by 9 source is three times the texture in each direction; at scale 2 it covers 24
        // by 18 pixels from (30, 40).
        draw(texture, 30.f, 40.f, 2.f, {0.f, 0.f, 12.f, 9.f});
        const Frame frame = gl.read();
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Each texel spans 2 pixels. At x 10, texel 5 wraps to 1 when repeated and is held
                // at 3 when clamped.
                const int u = repeated ? (x / 2) % 4 : std::min(x / 2, 3);
                const int v = repeated ? (y / 2) % 3 : std::min(y / 2, 2);
                ASSERT_EQ(frame.at(30 + x, 40 + y), pixelOf(opaqueDistinct(u, v)))
                    << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(TextureFromImageTest, MipmapsTurnFineStripesGreyWhenDrawnAtAnEighth) {
    // The columns alternate black and white, so any average over an even number of neighbouring
    // columns is mid grey.
    Image stripes(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            stripes.setPixel(x, y, x % 2 == 0 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
        }
    }
    const auto texture = Texture::create(stripes);
    ASSERT_TRUE(texture);
    texture->setFilter(TextureFilter::Nearest);
    const auto drawnChannels = [&] {
        // The frame is cleared before each draw, so each read sees only the current draw.
        gl.clear(0.5f, 0.f, 0.f);
        // Scale 1/8 shrinks 64 by 64 to 8 by 8, so each frame pixel stands for an 8 by 8 block of
        // texels.
        draw(texture, 50.f, 60.f, 0.125f);
        const Frame frame = gl.read();
        std::vector<int> channels;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                channels.push_back(frame.at(50 + x, 60 + y)[0]);
            }
        }
        return channels;
    };
    // Without mipmaps each pixel shows one texel: black or white.
    for (const int channel : drawnChannels()) {
        ASSERT_TRUE(channel == 0 || channel == 255) << channel;
    }
    // After generateMipmaps, the 8 by 8 level averages each block's four black and four white
    // columns to about 128.
    ASSERT_TRUE(texture->generateMipmaps());
    for (const int channel : drawnChannels()) {
        ASSERT_NEAR(channel, 128, 2);
    }
    // An update makes the levels again: all white now.
    ASSERT_TRUE(texture->update(Image(64, 64, {255, 255, 255, 255})));
    for (const int channel : drawnChannels()) {
        // Reading 255 everywhere means the smaller levels were rebuilt too, not only level 0.
        ASSERT_EQ(channel, 255);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureFromImageTest, ARenderTexturesTextureTakesAFilterAndIsClamped) {
    // A 2 by 2 target, so the checker drawn at scale 1 fills it texel for texel.
    const auto target = Ombrix::RenderTexture::create(2, 2);
    ASSERT_TRUE(target);
    const auto source = Texture::create(imageOf(2, 2, checkerTexel));
    ASSERT_TRUE(source);
    // begin and end bracket the draw, so it lands in the target rather than the window.
    target->begin();
    draw(source, 0.f, 0.f, 1.f);
    target->end();
    const auto& texture = target->getTexture();
    // Unlike a texture made from an image, a render texture's texture starts clamped.
    EXPECT_FALSE(texture->isRepeated());
    texture->setFilter(TextureFilter::Nearest);
    draw(texture, 100.f, 100.f, 8.f);
    const Frame frame = gl.read();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The same checker layout as in the Nearest test, with red at the top-left, shows that
            // the target's texture keeps the drawn picture upright.
            ASSERT_EQ(frame.at(100 + x, 100 + y), pixelOf(checkerTexel(x / 8, y / 8)))
                << "at " << x << ", " << y;
        }
    }
}

} // namespace
