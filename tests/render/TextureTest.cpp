/*
 * Tests Texture::load on image files written into a TempDir as PNG, BMP, TGA, ICO/CUR and TIFF,
 * plus one JPEG fixture. Each case checks that level 0 of the texture holds the file's pixels as
 * RGBA bytes. The expected bytes mostly come from pattern(), whose neighbouring pixels differ in
 * every channel, so swapped channels, lost alpha or row skew all change the comparison. Failing
 * loads must return no texture, keep no GL names and log one ERROR line. The ownership tests check
 * that each load makes its own GL texture and that it is deleted along with its last shared_ptr.
 */
#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"
#include "support/TextureProbe.hpp"
#include "support/files/BmpFile.hpp"
#include "support/files/FileContents.hpp"
#include "support/files/IconFile.hpp"
#include "support/files/PngFile.hpp"
#include "support/files/TgaFile.hpp"
#include "support/files/TiffFile.hpp"

#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using OmbrixTest::BmpMasks;
using OmbrixTest::PngColour;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;
using OmbrixTest::writeFile;

// Every pixel of the test images differs from its neighbours in every channel; the RGB pattern
// is the RGBA one without its alpha.
std::vector<std::uint8_t> pattern(int width, int height, PngColour colour) {
    // Samples are laid out row by row, one pixel after another, with samplesPerPixel(colour) bytes
    // for each pixel.
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps to a byte. Pixel (1, 0), for example, is 57, 30, 189, 232, and
            // its Rgb form drops the 232.
            const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(20 + 37 * x),
                                          static_cast<std::uint8_t>(30 + 53 * y),
                                          static_cast<std::uint8_t>(200 - 11 * x - 17 * y),
                                          static_cast<std::uint8_t>(255 - 23 * x - 29 * y)};
            // The Rgb form takes the first three of the same four values, so the Rgb and Rgba
            // patterns agree on colour.
            samples.insert(samples.end(), rgba, rgba + OmbrixTest::samplesPerPixel(colour));
        }
    }
    return samples;
}

// Takes the vector by value and sets every fourth byte, starting at index 3, to 255, making RGBA
// bytes opaque without touching their colour.
std::vector<std::uint8_t> opaque(std::vector<std::uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return rgba;
}

// The texture's level 0 as RGBA bytes.
std::vector<std::uint8_t> texels(const Ombrix::Texture& texture) {
    // TextureProbe reads by GL id, so a loaded texture can be checked without drawing it.
    return OmbrixTest::TextureProbe::texels(texture.getId());
}

class TextureTest : public RenderFixture {
protected:
    TempDir dir;
};

TEST_F(TextureTest, UploadsRgbAndRgbaImagesTexelForTexel) {
    const struct {
        PngColour colour;
        int width;
        int height;
    } cases[] = {
        {PngColour::Rgb, 5, 3}, // rows of 15 bytes, padded to 16 by the decoder
        {PngColour::Rgb, 1, 1},  {PngColour::Rgb, 6, 2},
        {PngColour::Rgba, 7, 2}, {PngColour::Rgba, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.colour)) + " " + std::to_string(c.width) +
                     "x" + std::to_string(c.height));
        // Every case reuses one file name, and each texture is loaded before the next case
        // overwrites the file.
        const std::string path = dir.file("image.png");
        const auto samples = pattern(c.width, c.height, c.colour);
        OmbrixTest::writePng(path, c.width, c.height, c.colour, samples);

        const auto texture = Ombrix::Texture::load(path);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getWidth(), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(texture->getHeight(), static_cast<std::uint32_t>(c.height));
        // Every case, with or without alpha in the file, must end up with an RGBA internal format.
        EXPECT_EQ(
            OmbrixTest::TextureProbe::levelParameter(texture->getId(), GL_TEXTURE_INTERNAL_FORMAT),
            GL_RGBA);
        // RGB images come back opaque: the upload format had no alpha.
        EXPECT_EQ(texels(*texture), c.colour == PngColour::Rgba
                                        ? samples
                                        : opaque(pattern(c.width, c.height, PngColour::Rgba)));
        EXPECT_TRUE(log.lines().empty());
    }
}

// BMP and TGA images reach the upload as B, G, R bytes or as 32-bit words with alpha on top;
// odd widths give rows padded by the decoder.
TEST_F(TextureTest, UploadsBmpAndTgaImagesInTheirOwnColours) {
    const struct {
        const char* name;
        int width;
        int height;
        // Each writer receives the RGBA pattern and stores it in its own format; `alpha` says
        // whether that format keeps the fourth byte.
        std::function<void(const std::string&, int, int, const std::vector<std::uint8_t>&)> write;
        bool alpha;
    } cases[] = {
        {"24-bit.bmp", 5, 3,
         [](const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
             OmbrixTest::writeBmp(path, w, h, rgba);
         },
         false},
        {"32-bit-alpha-on-top.bmp", 3, 2,
         [](const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
             // These masks put red, green and blue in the low three bytes and alpha in the top
             // byte.
             OmbrixTest::writeBmp(path, w, h, rgba,
                                  BmpMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
         },
         true},
        {"32-bit-alpha-below.bmp", 5, 2,
         [](const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
             // Here the masks sit one byte higher, with alpha in the lowest byte, so the colours
             // come out right only if the decoder follows the masks.
             OmbrixTest::writeBmp(path, w, h, rgba,
                                  BmpMasks{0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF});
         },
         true},
        {"24-bit.tga", 5, 2,
         [](const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
             OmbrixTest::writeTga(path, w, h, rgba, 24);
         },
         false},
        {"32-bit.tga", 3, 3,
         [](const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
             OmbrixTest::writeTga(path, w, h, rgba, 32);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        const auto rgba = pattern(c.width, c.height, PngColour::Rgba);
        c.write(path, c.width, c.height, rgba);

        const auto texture = Ombrix::Texture::load(path);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getWidth(), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(texture->getHeight(), static_cast<std::uint32_t>(c.height));
        // Formats without alpha must come back opaque, with the pattern's colours.
        EXPECT_EQ(texels(*texture), c.alpha ? rgba : opaque(rgba));
        EXPECT_TRUE(log.lines().empty());
    }
}

// The decoder ORs the AND mask into every icon image, which turned the translucent texels of a
// 32-bit image opaque. An image whose alpha is 0 throughout keeps the mask, as on Windows.
TEST_F(TextureTest, IconsAndCursorsOf32BitsKeepTheirOwnAlpha) {
    auto rgba = pattern(6, 4, PngColour::Rgba);
    rgba[3] = 0; // one texel wholly transparent: set in the mask
    // The mask-only case expects opaque texels everywhere except the first, whose mask bit makes
    // it transparent.
    std::vector<std::uint8_t> masked = opaque(rgba);
    masked[3] = 0;
    const struct {
        const char* name;
        OmbrixTest::IconType type;
        bool alpha;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"icon", OmbrixTest::IconType::Icon, true, rgba},
        {"cursor", OmbrixTest::IconType::Cursor, true, rgba},
        {"icon without alpha, the mask alone", OmbrixTest::IconType::Icon, false, masked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("image.ico");
        // The same six by four pattern goes into every file; with `alpha` false the expected
        // result is `masked`, so the written alpha must not reach the texture.
        OmbrixTest::writeIcon(path, c.type, 6, 4, rgba, c.alpha);
        const auto texture = Ombrix::Texture::load(path);
        ASSERT_TRUE(texture);
        const auto got = texels(*texture);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); i += 4) {
            SCOPED_TRACE("texel " + std::to_string(i / 4));
            // A transparent texel's colour is not seen.
            const std::size_t channels = c.expected[i + 3] == 0 ? 1 : 4;
            // For a transparent texel the loop starts at channel 3 and compares only alpha;
            // otherwise it starts at 0 and compares all four.
            for (std::size_t channel = 4 - channels; channel < 4; ++channel) {
                EXPECT_EQ(got[i + channel], c.expected[i + channel]) << "channel " << channel;
            }
        }
        EXPECT_TRUE(log.lines().empty());
    }
}

// libtiff's RGBA reader, which the decoder uses, premultiplies unassociated alpha: translucent
// texels came out too dark under straight-alpha blending. Associated alpha is stored
// premultiplied and arrives as stored.
TEST_F(TextureTest, TiffTexelsArriveAsTheFileHoldsThem) {
    // IMG_Init reports which formats this SDL_image can decode; without TIFF support the test is
    // skipped rather than failed.
    if ((IMG_Init(IMG_INIT_TIF) & IMG_INIT_TIF) == 0) {
        GTEST_SKIP() << "this SDL_image reads no TIFF (the Windows build has no libtiff)";
    }
    // Alpha from 255 down to 105: above 85 a value premultiplied to 8 bits comes back within 1.
    const auto rgba = pattern(5, 3, PngColour::Rgba);
    // Premultiplies with rounding, as (c * a + 127) / 255; red 57 under alpha 232 gives 13351 /
    // 255 = 52.
    std::vector<std::uint8_t> premultiplied = rgba;
    for (std::size_t i = 0; i < premultiplied.size(); i += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            premultiplied[i + channel] =
                static_cast<std::uint8_t>((rgba[i + channel] * rgba[i + 3] + 127) / 255);
        }
    }
    const struct {
        const char* name;
        OmbrixTest::TiffAlpha kind;
        // A reference into `rgba` or `premultiplied`, both of which outlive the loop.
        const std::vector<std::uint8_t>& stored;
    } cases[] = {
        {"unassociated", OmbrixTest::TiffAlpha::Unassociated, rgba},
        {"associated", OmbrixTest::TiffAlpha::Associated, premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("image.tif");
        OmbrixTest::writeTiff(path, 5, 3, c.stored, c.kind);
        const auto texture = Ombrix::Texture::load(path);
        ASSERT_TRUE(texture);
        const auto got = texels(*texture);
        ASSERT_EQ(got.size(), c.stored.size());
        int off = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Only a gap of more than 1 counts, leaving room for the 8-bit rounding of alpha
            // values this high.
            off += std::abs(got[i] - c.stored[i]) > 1 ? 1 : 0;
        }
        EXPECT_EQ(off, 0) << "samples more than 1 away from the file's";
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(TextureTest, ColourKeyOfAnRgbPngMakesItsPixelsTransparent) {
    // In the 8-bit case, pixels 0 and 4 equal the key and turn transparent, while pixel 2 (10, 20,
    // 31) differs by one in blue and stays opaque.
    const struct {
        const char* name;
        int width;
        int height;
        int bitDepth;
        std::vector<std::uint8_t> samples;
        std::array<std::uint16_t, 3> key;
        std::vector<std::uint8_t> expected; // alpha 0 marks a key pixel: its colour is free
    } cases[] = {
        {"8-bit",
         3,
         2,
         8,
         {10, 20, 30, 40, 50, 60, 10, 20, 31, 70, 80, 90, 10, 20, 30, 30, 20, 10},
         {10, 20, 30},
         {0,  0,  0,  0,   40, 50, 60, 255, 10, 20, 31, 255,
          70, 80, 90, 255, 0,  0,  0,  0,   30, 20, 10, 255}},
        // The decoder keeps each sample's high byte; the key must be cut the same way, and not
        // to its low bytes, which name another colour of the image.
        {"16-bit",
         3,
         1,
         16,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x34, 0x34, 0x78, 0x78, 0xBC, 0xBC, 0x9A, 0xBC, 0x56,
          0x78, 0x12, 0x34},
         {0x1234, 0x5678, 0x9ABC},
         {0, 0, 0, 0, 0x34, 0x78, 0xBC, 255, 0x9A, 0x56, 0x12, 255}},
    };
    // In the 16-bit case, pixel 1 is 0x3434, 0x7878, 0xBCBC. Its high bytes equal the key's low
    // bytes, so it must stay opaque, and pixel 2 keeps the high bytes 0x9A, 0x56, 0x12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("keyed.png");
        // The key is stored at the file's own bit depth, so the 16-bit case carries full 16-bit
        // values.
        OmbrixTest::writeColourKeyedPng(path, c.width, c.height, c.samples, c.key, c.bitDepth);

        const auto texture = Ombrix::Texture::load(path);
        ASSERT_TRUE(texture);
        EXPECT_TRUE(log.lines().empty());
        const auto got = texels(*texture);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); i += 4) {
            SCOPED_TRACE("pixel " + std::to_string(i / 4));
            // Key pixels are checked only for alpha 0; every other pixel must match all four
            // bytes.
            if (c.expected[i + 3] == 0) {
                EXPECT_EQ(got[i + 3], 0);
            } else {
                EXPECT_EQ(
                    std::vector<std::uint8_t>(got.begin() + i, got.begin() + i + 4),
                    std::vector<std::uint8_t>(c.expected.begin() + i, c.expected.begin() + i + 4));
            }
        }
    }
}

// Made by tools/assets/make_cmyk_jpeg.sh: four 8 x 8 blocks of known colours, stored as Adobe CMYK.
TEST_F(TextureTest, CmykJpegShowsItsColours) {
    const auto texture = Ombrix::Texture::load(OMBRIX_RENDER_FIXTURES "/cmyk.jpg");
    ASSERT_TRUE(texture);
    EXPECT_TRUE(log.lines().empty());
    // The image is 32 by 8, so each of the four colour blocks is 8 columns wide and spans the full
    // height.
    ASSERT_EQ(texture->getWidth(), 32u);
    ASSERT_EQ(texture->getHeight(), 8u);
    const std::array<std::array<int, 3>, 4> colours = {
        {{200, 100, 50}, {30, 160, 220}, {60, 60, 60}, {250, 240, 10}}};
    const auto got = texels(*texture);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Texels are four bytes each in rows of 32. Pixel (9, 1) starts at byte (1 * 32 + 9) *
            // 4 = 164 and belongs to block 9 / 8 = 1.
            const auto* texel = &got[static_cast<std::size_t>(y * 32 + x) * 4];
            const auto& colour = colours[static_cast<std::size_t>(x / 8)];
            // A texel passes only if it is opaque and within 2 of its block's colour in each
            // channel.
            bool near = texel[3] == 255;
            for (int channel = 0; channel < 3; ++channel) {
                near = near && std::abs(texel[channel] - colour[channel]) <= 2;
            }
            // Because of the post-increment, the description is built only for the first wrong
            // texel, while `wrong` counts them all.
            if (!near && wrong++ == 0) {
                first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                        std::to_string(texel[0]) + " " + std::to_string(texel[1]) + " " +
                        std::to_string(texel[2]) + " " + std::to_string(texel[3]);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST_F(TextureTest, RejectsWhatItCannotDecodeOrUploadWithoutCreatingATexture) {
    const std::string missing = dir.file("missing.png");
    const std::string garbage = dir.file("garbage.png");
    writeFile(garbage, "not an image");
    const std::string paletted = dir.file("paletted.png");
    // The paletted and grey files decode but are refused with the "format error" line, while the
    // missing and garbage files fail earlier with a "Reason" line.
    OmbrixTest::writePng(paletted, 2, 2, PngColour::Palette, {0, 1, 1, 0}, {255, 0, 0, 0, 0, 255});
    const std::string grey = dir.file("grey.png");
    OmbrixTest::writePng(grey, 3, 2, PngColour::Grey, {0, 50, 100, 150, 200, 250});

    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {missing, "[ERROR] Unable to load texture: " + missing + ". Reason: no such file"},
        {garbage,
         "[ERROR] Unable to load texture: " + garbage + ". Reason: Unsupported image format"},
        {paletted, "[ERROR] Unable to load texture: " + paletted + ", format error!"},
        {grey, "[ERROR] Unable to load texture: " + grey + ", format error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.clear();
        // The load runs inside namesKeptBy, which must find no GL texture names left behind by the
        // failed attempt.
        EXPECT_EQ(OmbrixTest::TextureProbe::namesKeptBy(
                      [&] { EXPECT_FALSE(Ombrix::Texture::load(c.path)); }),
                  0u);
        // Exactly one line per case, wording included, so an extra message or a changed text fails
        // the test.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(TextureTest, OddWidthRgbImageShowsWithoutSkew) {
    const std::string path = dir.file("odd.png");
    // Five RGB pixels make rows of 15 bytes, not a multiple of 4, so a wrong row stride would
    // shift each later row sideways.
    const auto samples = pattern(5, 4, PngColour::Rgb);
    OmbrixTest::writePng(path, 5, 4, PngColour::Rgb, samples);
    const auto texture = Ombrix::Texture::load(path);
    ASSERT_TRUE(texture);

    // Drawn at (3, 2), so image pixel (x, y) lands on frame pixel (3 + x, 2 + y).
    Ombrix::Sprite::draw(texture, 3, 2);

    const auto frame = gl.read();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Three bytes per pixel in rows of 5: pixel (2, 1) starts at byte (1 * 5 + 2) * 3 =
            // 21.
            const auto* rgb = &samples[static_cast<std::size_t>(y * 5 + x) * 3];
            EXPECT_EQ(frame.at(3 + x, 2 + y), (OmbrixTest::Pixel{rgb[0], rgb[1], rgb[2], 255}))
                << "image pixel " << x << "," << y;
        }
    }
}

TEST_F(TextureTest, EachLoadMakesItsOwnTexture) {
    const std::string path = dir.file("image.png");
    OmbrixTest::writePng(path, 2, 2, PngColour::Rgb, pattern(2, 2, PngColour::Rgb));
    const auto first = Ombrix::Texture::load(path);
    const auto second = Ombrix::Texture::load(path);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Loading the same file twice must give two distinct GL names with identical contents.
    EXPECT_NE(first->getId(), second->getId());
    EXPECT_EQ(texels(*first), texels(*second));
}

TEST_F(TextureTest, TextureIsDeletedWhenItsLastOwnerLetsGo) {
    const std::string path = dir.file("image.png");
    OmbrixTest::writePng(path, 2, 2, PngColour::Rgba, pattern(2, 2, PngColour::Rgba));
    auto owner = Ombrix::Texture::load(path);
    ASSERT_TRUE(owner);
    auto sharer = owner;
    // The id is kept before the owners let go, so GL can be asked about it afterwards.
    const GLuint id = owner->getId();

    owner.reset();
    // One shared_ptr still holds the texture, so the name must still be a live texture.
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
    sharer.reset();
    // Once the last owner is gone, the GL texture must have been deleted.
    EXPECT_EQ(glIsTexture(id), GL_FALSE);
}

} // namespace
