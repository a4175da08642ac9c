/*
 * Exercises Image: construction with a fill, pixel reads and writes, clipped copies (including a
 * copy onto itself), flips, and PNG saving and loading. LogCapture collects log lines so each test
 * can require no error line on success and exactly one, with a fixed prefix, on each failure. The
 * capture is cleared before each case so that counts stay per call. distinctImage gives images
 * whose pixels differ from one another, so any misplaced pixel shows. Saved files are also read by
 * SDL_image to check that they decode outside Image.
 */
#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"
#include "support/TestImages.hpp"
#include "support/files/PngFile.hpp"

#include <Ombrix/render/Image.hpp>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using Ombrix::Image;
using OmbrixTest::bytesOf;
using OmbrixTest::distinctImage;
using OmbrixTest::LogCapture;
using OmbrixTest::TempDir;
using Rgba = glm::u8vec4;

// A valid size is filled with the given colour or, by default, with transparent black. Each bad
// size must give an empty image with null pixels and one error line naming the size. The bad sizes
// are zero, negative, above maxSize on either side, or so large that the area overflows.
TEST(Image, MadeFilledAndEveryBadSizeIsAnEmptyImageWithOneErrorLine) {
    LogCapture log;
    const Image filled(3, 2, {1, 2, 3, 4});
    EXPECT_EQ(filled.getWidth(), 3);
    EXPECT_EQ(filled.getHeight(), 2);
    EXPECT_EQ(bytesOf(filled), (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4,
                                                          1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(Image(1, 1).getPixel(0, 0), Rgba(0, 0, 0, 0));
    EXPECT_EQ(Image(Image::maxSize, 1).getWidth(), Image::maxSize);
    EXPECT_TRUE(log.lines().empty());

    const struct {
        int width;
        int height;
    } bad[] = {{0, 0},
               {0, 5},
               {5, 0},
               {-50, 100},
               {100, -1},
               {Image::maxSize + 1, 1},
               {1, Image::maxSize + 1},
               {INT_MAX, INT_MAX},
               {INT_MIN, 3}};
    for (const auto& size : bad) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        log.clear();
        const Image image(size.width, size.height, {9, 9, 9, 9});
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getHeight(), 0);
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_EQ(image.getPixel(0, 0), Rgba(0, 0, 0, 0));
        ASSERT_EQ(log.lines().size(), 1U);
        // rfind with position 0 can only match at the start, so this is a prefix check.
        EXPECT_EQ(log.lines()[0].rfind("[ERROR] Unable to make a " + std::to_string(size.width) +
                                           " x " + std::to_string(size.height) + " image",
                                       0),
                  0U)
            << log.lines()[0];
    }
}

// The points include extremes such as INT_MAX and INT_MIN, where an index computed as y times
// width plus x would overflow. Those must read as transparent black and leave every byte
// unchanged.
TEST(Image, PixelsOutsideAreIgnoredAndReadAsTransparentBlack) {
    Image image(4, 3, {10, 20, 30, 40});
    const struct {
        int x;
        int y;
        bool inside;
    } points[] = {{0, 0, true},        {3, 2, true},
                  {4, 0, false},       {0, 3, false},
                  {-1, 0, false},      {0, -1, false},
                  {INT_MAX, 0, false}, {0, INT_MIN, false},
                  {3, 0, true},        {INT_MIN, INT_MAX, false}};
    for (const auto& point : points) {
        SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
        const std::vector<std::uint8_t> before = bytesOf(image);
        image.setPixel(point.x, point.y, {200, 201, 202, 203});
        if (point.inside) {
            EXPECT_EQ(image.getPixel(point.x, point.y), Rgba(200, 201, 202, 203));
            // Bytes are laid out row by row, four per pixel, across a width of 4. For (3, 2) the
            // pixel starts at (2 * 4 + 3) * 4 = 44, so byte 47 is its alpha.
            const std::size_t at =
                (static_cast<std::size_t>(point.y) * 4 + static_cast<std::size_t>(point.x)) * 4;
            EXPECT_EQ(image.getPixels()[at + 3], 203);
            // Puts the fill back so each later point starts from the same uniform image.
            image.setPixel(point.x, point.y, {10, 20, 30, 40});
        } else {
            EXPECT_EQ(image.getPixel(point.x, point.y), Rgba(0, 0, 0, 0));
            EXPECT_EQ(bytesOf(image), before);
        }
    }
}

TEST(Image, CopyIsClippedToTheTargetOnEverySide) {
    const Image source = distinctImage(3, 2);
    const struct {
        const char* name;
        int x;
        int y;
    } places[] = {{"inside", 1, 1},
                  {"past the right and bottom", 4, 3},
                  {"past the left and top", -2, -1},
                  {"wholly left", -3, 0},
                  {"wholly below", 0, 4},
                  {"far off, where sums overflow", INT_MAX - 1, INT_MIN + 1},
                  {"at the origin", 0, 0}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // A fresh target is made for each place, so one case's pixels cannot leak into the next.
        Image target(5, 4, {1, 1, 1, 1});
        target.copy(source, place.x, place.y);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Computed in long long because subtracting INT_MAX - 1 or INT_MIN + 1 from a
                // small int would overflow int. For place (-2, -1), target (0, 0) gives sx = 2, sy
                // = 1, the source's last pixel. For place (4, 3), only target (4, 3) is covered,
                // by source (0, 0).
                const long long sx = static_cast<long long>(x) - place.x;
                const long long sy = static_cast<long long>(y) - place.y;
                const bool covered = sx >= 0 && sy >= 0 && sx < 3 && sy < 2;
                const Rgba expected =
                    covered ? OmbrixTest::distinctPixel(static_cast<int>(sx), static_cast<int>(sy))
                            : Rgba(1, 1, 1, 1);
                ASSERT_EQ(target.getPixel(x, y), expected) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(Image, CopyOntoItselfReadsThePixelsAsTheyWereBefore) {
    Image image = distinctImage(6, 5);
    const Image before = image;
    // Source and target overlap, with the source up and left of where it lands, so copying
    // forwards from the top-left would read pixels already overwritten. For example, target (4, 2)
    // must get the original (2, 1), not the value just written there from (0, 0).
    image.copy(image, 2, 1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Pixels left of column 2 or above row 1 lie outside the pasted area and keep their
            // old values.
            const Rgba expected =
                x >= 2 && y >= 1 ? before.getPixel(x - 2, y - 1) : before.getPixel(x, y);
            ASSERT_EQ(image.getPixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

TEST(Image, FlipsMirrorEachAxisAndTwiceRestore) {
    // Covers odd and even sizes, a square, one column and one row, so both middle pixels and
    // one-pixel axes are tested.
    for (const auto& size : {std::pair{5, 3}, std::pair{4, 4}, std::pair{1, 7}, std::pair{6, 1}}) {
        const auto [width, height] = size;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Image original = distinctImage(width, height);
        Image horizontal = original;
        horizontal.flipHorizontally();
        Image vertical = original;
        vertical.flipVertically();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(horizontal.getPixel(x, y), original.getPixel(width - 1 - x, y));
                ASSERT_EQ(vertical.getPixel(x, y), original.getPixel(x, height - 1 - y));
            }
        }
        horizontal.flipHorizontally();
        vertical.flipVertically();
        EXPECT_EQ(bytesOf(horizontal), bytesOf(original));
        EXPECT_EQ(bytesOf(vertical), bytesOf(original));
    }
    // An empty image must flip without touching memory and must keep its null pixels.
    Image empty(0, 0);
    empty.flipHorizontally();
    empty.flipVertically();
    EXPECT_EQ(empty.getPixels(), nullptr);
}

TEST(Image, SavedPngLoadsBackByteForByteAndAsAnyDecoderReadsIt) {
    LogCapture log;
    const TempDir dir;
    const Image original = distinctImage(7, 5);
    const std::string path = dir.file("round trip.png");
    ASSERT_TRUE(original.saveToFile(path));
    const auto loaded = Image::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getWidth(), 7);
    EXPECT_EQ(loaded->getHeight(), 5);
    EXPECT_EQ(bytesOf(*loaded), bytesOf(original));
    // Overwriting a regular file is fine.
    ASSERT_TRUE(Image(2, 2, {5, 6, 7, 8}).saveToFile(path));
    EXPECT_EQ(Image::load(path)->getPixel(1, 1), Rgba(5, 6, 7, 8));

    // An independent decoder agrees: the file is a real PNG with alpha.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(IMG_Load(path.c_str()),
                                                                     &SDL_FreeSurface);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, 2);
    EXPECT_NE(surface->format->Amask, 0U);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Image, LoadReadsRgbWithOpaqueAlphaAndAColourKeyAsTransparent) {
    LogCapture log;
    const TempDir dir;
    const std::string rgb = dir.file("rgb.png");
    // 5 pixels wide: rows of 15 bytes, padded by the decoder.
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 5 * 2; ++i) {
        samples.insert(samples.end(),
                       {static_cast<std::uint8_t>(i * 20), 7, static_cast<std::uint8_t>(255 - i)});
    }
    OmbrixTest::writePng(rgb, 5, 2, OmbrixTest::PngColour::Rgb, samples);
    const auto image = Image::load(rgb);
    ASSERT_TRUE(image);
    for (int i = 0; i < 10; ++i) {
        // Pixel i sits at (i % 5, i / 5), with the colour written above and alpha 255. For i = 7
        // that is (2, 1) = (140, 7, 248, 255).
        EXPECT_EQ(image->getPixel(i % 5, i / 5), Rgba(i * 20, 7, 255 - i, 255));
    }
    const std::string keyed = dir.file("keyed.png");
    // The key matches the first pixel's colour, so only that pixel must load with alpha 0; its
    // colour channels are not checked.
    OmbrixTest::writeColourKeyedPng(keyed, 2, 1, {1, 2, 3, 9, 9, 9}, {1, 2, 3});
    const auto withKey = Image::load(keyed);
    ASSERT_TRUE(withKey);
    EXPECT_EQ(withKey->getPixel(0, 0)[3], 0);
    EXPECT_EQ(withKey->getPixel(1, 0), Rgba(9, 9, 9, 255));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Image, EachLoadAndSaveFailureIsOneErrorLineWithTheFileAndTheReason) {
    LogCapture log;
    const TempDir dir;
    const std::string paletted = dir.file("paletted.png");
    // A paletted PNG is expected to be refused with an error rather than loaded.
    OmbrixTest::writePng(paletted, 2, 1, OmbrixTest::PngColour::Palette, {0, 1},
                         {255, 0, 0, 0, 255, 0});
    const std::string garbage = dir.file("garbage.png");
    std::ofstream(garbage) << "not an image at all";

    const struct {
        const char* name;
        std::string path;
    } loads[] = {{"missing", dir.file("missing.png")},
                 {"a directory", dir.get().string()},
                 {"not an image", garbage},
                 {"paletted", paletted}};
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(Image::load(c.path));
        ASSERT_EQ(log.lines().size(), 1U);
        const std::string start = "[ERROR] Failed to load image \"" + c.path + "\". Reason: ";
        EXPECT_EQ(log.lines()[0].rfind(start, 0), 0U) << log.lines()[0];
        // Requires text after the prefix, so that a reason is actually given.
        EXPECT_GT(log.lines()[0].size(), start.size());
    }

    struct Save {
        const char* name;
        std::string path;
        Image image;
    };
    std::vector<Save> saves;
    saves.push_back({"an empty image", dir.file("empty.png"), Image(0, 0)});
    saves.push_back({"a missing folder", dir.file("no/such/folder.png"), Image(1, 1)});
    saves.push_back({"a directory", dir.get().string(), Image(1, 1)});
#ifndef _WIN32
    const std::string pipe = dir.file("pipe.png");
    // A FIFO with no reader; saving to it is expected to return false with one error line.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    saves.push_back({"a pipe nobody reads", pipe, Image(1, 1)});
    // Writes to /dev/full fail with no space left, which tests a failure after the file opens.
    // This case is skipped where the device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        saves.push_back({"a full device", "/dev/full", Image(1, 1)});
    }
#endif
    log.clear();
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(c.image.saveToFile(c.path));
        ASSERT_EQ(log.lines().size(), 1U);
        const std::string start = "[ERROR] Unable to save image: " + c.path + ". Reason: ";
        EXPECT_EQ(log.lines()[0].rfind(start, 0), 0U) << log.lines()[0];
        EXPECT_GT(log.lines()[0].size(), start.size());
    }
    // A failed save of an empty image must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

} // namespace
