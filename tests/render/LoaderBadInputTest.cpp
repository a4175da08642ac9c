// What each loader makes of the files a user may put in data/: every row is a small fixture
// written by the test, the one line the log must then hold (none on success) and the result.

#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"
#include "support/TextureProbe.hpp"
#include "support/files/BdfFontFile.hpp"
#include "support/files/BmpFile.hpp"
#include "support/files/FileContents.hpp"
#include "support/files/OpenTypeFontFile.hpp"
#include "support/files/PngFile.hpp"
#include "support/files/TgaFile.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Texture.hpp>

#include <gtest/gtest.h>
#ifdef _WIN32
// psapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using OmbrixTest::FontCharacterMap;
using OmbrixTest::FontOutlines;
using OmbrixTest::PngColour;
using OmbrixTest::PngCut;
using OmbrixTest::readBytes;
using OmbrixTest::TempDir;
using OmbrixTest::writeFile;
namespace TextureProbe = OmbrixTest::TextureProbe;

using Bytes = std::vector<std::uint8_t>;

Bytes pixels(int width, int height, PngColour colour, int bitDepth = 8) {
    Bytes samples(static_cast<std::size_t>(width) * height * OmbrixTest::samplesPerPixel(colour) *
                  (bitDepth / 8));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return samples;
}

// A valid 8 x 8 RGB image with its compressed pixels cut off half way.
std::string truncatedPng(const TempDir& dir) {
    const std::string path = dir.file("truncated.png");
    OmbrixTest::writePng(path, 8, 8, PngColour::Rgb, pixels(8, 8, PngColour::Rgb));
    Bytes bytes = readBytes(path);
    bytes.resize(bytes.size() / 2);
    writeFile(path, bytes);
    return path;
}

std::string cutPng(const TempDir& dir, PngCut cut) {
    const std::string path = dir.file("cut.png");
    OmbrixTest::writeCutPng(path, cut);
    return path;
}

// A valid image with one byte of its IDAT data flipped, so that the chunk's CRC is wrong.
std::string corruptedPng(const TempDir& dir) {
    const std::string path = dir.file("corrupted.png");
    OmbrixTest::writePng(path, 8, 8, PngColour::Rgb, pixels(8, 8, PngColour::Rgb));
    Bytes bytes = readBytes(path);
    const std::string idat = "IDAT";
    const auto found = std::search(bytes.begin(), bytes.end(), idat.begin(), idat.end());
    *(found + 6) ^= 0x55;
    writeFile(path, bytes);
    return path;
}

// A 3 x 2 24-bit BMP: decoded by content, whatever the name says.
std::string bmpNamedPng(const TempDir& dir) {
    const std::string path = dir.file("bitmap.png");
    OmbrixTest::writeBmp(path, 3, 2, pixels(3, 2, PngColour::Rgba));
    return path;
}

// A 3 x 2 24-bit TGA whose file ends `missing` bytes early.
std::string cutTga(const TempDir& dir, std::size_t missing) {
    const std::string path = dir.file("cut.tga");
    OmbrixTest::writeTga(path, 3, 2, pixels(3, 2, PngColour::Rgba), 24);
    Bytes bytes = readBytes(path);
    bytes.resize(bytes.size() - missing);
    writeFile(path, bytes);
    return path;
}

// A grey-blue 24-bit run-length coded TGA of `width` x `height` pixels, in runs of 128 at the
// most; `runs` of them, or as many as the pixels need.
std::string runLengthTga(const std::string& path, int width, int height,
                         std::optional<std::size_t> runs = std::nullopt) {
    Bytes bytes(18, 0);
    bytes[2] = 10; // run-length coded true colour
    bytes[12] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20; // top row first
    std::size_t left = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t run = 0; left > 0 && run < runs.value_or(left); ++run) {
        const std::size_t length = std::min<std::size_t>(left, 128);
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(0x80 | (length - 1)), 200, 120, 40});
        left -= length;
    }
    writeFile(path, bytes);
    return path;
}

// A small image whose header then declares 16384 x 16384 pixels, about a gigabyte, in
// little-endian fields of `fieldBytes` at `widthAt` and `widthAt + fieldBytes`.
std::string declaringHugeImage(const std::string& path, std::size_t widthAt,
                               std::size_t fieldBytes) {
    Bytes bytes = readBytes(path);
    for (std::size_t field = 0; field < 2; ++field) {
        for (std::size_t i = 0; i < fieldBytes; ++i) {
            bytes[widthAt + field * fieldBytes + i] =
                static_cast<std::uint8_t>((16384 >> (8 * i)) & 0xFF);
        }
    }
    writeFile(path, bytes);
    return path;
}

// The demo's font cut off after `size` bytes.
std::string truncatedFont(const std::string& path, std::size_t size) {
    Bytes bytes = readBytes("fonts/CabinBold.ttf");
    bytes.resize(size);
    writeFile(path, bytes);
    return path;
}

std::string randomBytes(const std::string& path, std::size_t count) {
    Bytes bytes(count);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    writeFile(path, bytes);
    return path;
}

// A device, which no loader may open: /dev/zero would never end. Windows has no such device;
// its NUL is no regular file either.
#ifdef _WIN32
const std::string devicePath = "NUL";
// The C++ library finds no file there at all.
const std::string deviceReason = "no such file";
#else
const std::string devicePath = "/dev/zero";
const std::string deviceReason = "not a regular file";
#endif

// Found by fuzzing: an outline font without a character map whose missing glyph, 1107 x 483
// pixels at 24 points, is far larger than its em.
const std::string hugeNotdefFont = OMBRIX_FUZZ_SEEDS "/FreeTypeFont/font-huge-notdef.bin";

// The CFF fixture with an 'A' of 32,000 units, 32 em: at 24 points 1024 pixels square.
std::string hugeSquareFont(const TempDir& dir) {
    const std::string path = dir.file("huge-square.otf");
    OmbrixTest::writeOpenTypeFont(path, {FontOutlines::Cff, FontCharacterMap::Unicode, 32000});
    return path;
}

long peakResidentKilobytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

class LoaderBadInput : public OmbrixTest::RenderFixture {
protected:
    TempDir dir;
};

TEST_F(LoaderBadInput, TextureLogsOneLineAndReturnsEmptyOrLoadsTheDecodedImage) {
    const std::string prefix = "[ERROR] Unable to load texture: ";
    const std::string formatError = ", format error!";
    // The reasons: the loader's own, or SDL_image's.
    const char* const notRegular = ". Reason: not a regular file";
    const std::string device = ". Reason: " + deviceReason;
    const char* const unsupported = ". Reason: Unsupported image format";
    const char* const pngError = ". Reason: Error reading the PNG file.";
    const char* const pngCutShort = ". Reason: the PNG file is cut short";
    const char* const cutShort = ". Reason: the image file is cut short";
    const struct {
        const char* name;
        std::function<std::string()> make;
        const char* suffix; // of the one failure line; nullptr when the image loads
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {
        {"missing file", [&] { return dir.file("missing.png"); }, ". Reason: no such file", 0, 0},
        {"directory",
         [&] {
             std::filesystem::create_directory(dir.file("folder.png"));
             return dir.file("folder.png");
         },
         notRegular, 0, 0},
        {"zero-byte file",
         [&] {
             writeFile(dir.file("empty.png"), "");
             return dir.file("empty.png");
         },
         unsupported, 0, 0},
    // Opening it would wait for a writer for ever. Linux only: Windows has no named pipes in
    // its file system (mkfifo).
#ifndef _WIN32
        {"named pipe",
         [&] {
             const std::string path = dir.file("pipe.png");
             if (mkfifo(path.c_str(), 0600) != 0) {
                 throw std::runtime_error("mkfifo failed");
             }
             return path;
         },
         notRegular, 0, 0},
#endif
        {"device", [] { return devicePath; }, device.c_str(), 0, 0},
        {"truncated PNG", [&] { return truncatedPng(dir); }, pngError, 0, 0},
        // Each once kept the decoder reading past the end for ever.
        {"PNG cut off inside a text chunk", [&] { return cutPng(dir, PngCut::InsideText); },
         pngCutShort, 0, 0},
        {"PNG cut off right after a text chunk", [&] { return cutPng(dir, PngCut::AfterText); },
         pngError, 0, 0},
        {"corrupted IDAT chunk", [&] { return corruptedPng(dir); }, pngError, 0, 0},
        {"paletted PNG",
         [&] {
             OmbrixTest::writePng(dir.file("paletted.png"), 2, 1, PngColour::Palette, {0, 1},
                                  {255, 0, 0, 0, 0, 255});
             return dir.file("paletted.png");
         },
         formatError.c_str(), 0, 0},
        {"grey PNG",
         [&] {
             OmbrixTest::writePng(dir.file("grey.png"), 4, 4, PngColour::Grey,
                                  pixels(4, 4, PngColour::Grey));
             return dir.file("grey.png");
         },
         formatError.c_str(), 0, 0},
        // The decoder turns grey with alpha into RGBA and strips 16-bit samples to 8 bits, so
        // these arrive as 32- and 24-bit images.
        {"grey PNG with alpha",
         [&] {
             OmbrixTest::writePng(dir.file("grey-alpha.png"), 4, 4, PngColour::GreyAlpha,
                                  pixels(4, 4, PngColour::GreyAlpha));
             return dir.file("grey-alpha.png");
         },
         nullptr, 4, 4},
        {"16-bit RGB PNG",
         [&] {
             OmbrixTest::writePng(dir.file("rgb16.png"), 5, 3, PngColour::Rgb,
                                  pixels(5, 3, PngColour::Rgb, 16), {}, 16);
             return dir.file("rgb16.png");
         },
         nullptr, 5, 3},
        {"16-bit RGBA PNG",
         [&] {
             OmbrixTest::writePng(dir.file("rgba16.png"), 3, 5, PngColour::Rgba,
                                  pixels(3, 5, PngColour::Rgba, 16), {}, 16);
             return dir.file("rgba16.png");
         },
         nullptr, 3, 5},
        {"1 x 1 image",
         [&] {
             OmbrixTest::writePng(dir.file("dot.png"), 1, 1, PngColour::Rgba, {1, 2, 3, 4});
             return dir.file("dot.png");
         },
         nullptr, 1, 1},
        {"4096 x 4096 image",
         [&] {
             OmbrixTest::writePng(dir.file("large.png"), 4096, 4096, PngColour::Rgba,
                                  Bytes(std::size_t{4096} * 4096 * 4, 0x80));
             return dir.file("large.png");
         },
         nullptr, 4096, 4096},
        {"text with a .png name",
         [&] {
             writeFile(dir.file("text.png"), "not an image\n");
             return dir.file("text.png");
         },
         unsupported, 0, 0},
        {"BMP with a .png name", [&] { return bmpNamedPng(dir); }, nullptr, 3, 2},
        // Refused before: the name made the TGA size bound and the TGA decoder read it.
        {"JPEG with a .tga name",
         [&] {
             std::filesystem::copy_file(OMBRIX_RENDER_FIXTURES "/cmyk.jpg", dir.file("photo.tga"));
             return dir.file("photo.tga");
         },
         nullptr, 32, 8},
        {"TGA whole", [&] { return cutTga(dir, 0); }, nullptr, 3, 2},
        // The decoder made the missing pixels black and reported success.
        {"TGA cut short by a byte", [&] { return cutTga(dir, 1); }, cutShort, 0, 0},
        {"run-length coded TGA", [&] { return runLengthTga(dir.file("runs.tga"), 300, 2); },
         nullptr, 300, 2},
        {"GIMP XCF signature alone, decoded as 0 x 0 pixels",
         [&] {
             writeFile(dir.file("empty.png"), std::string("gimp xcf file", 14));
             return dir.file("empty.png");
         },
         ". Reason: the image has no pixels", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        log.clear();
        std::shared_ptr<Ombrix::Texture> texture;
        const GLuint kept =
            TextureProbe::namesKeptBy([&] { texture = Ombrix::Texture::load(path); });
        if (c.suffix != nullptr) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{prefix + path + c.suffix});
            EXPECT_FALSE(texture);
            EXPECT_EQ(kept, 0u);
            continue;
        }
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(texture);
        EXPECT_EQ(kept, 1u);
        EXPECT_EQ(texture->getWidth(), c.width);
        EXPECT_EQ(texture->getHeight(), c.height);
        EXPECT_EQ(TextureProbe::levelParameter(texture->getId(), GL_TEXTURE_HEIGHT),
                  static_cast<GLint>(c.height));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A damaged header must not make a decoder allocate and fill what the file cannot hold.
TEST_F(LoaderBadInput, TextureRefusesSizesTheFileCannotHoldWithoutReservingThem) {
    const struct {
        const char* name;
        std::function<std::string()> make;
        const char* reason;
    } cases[] = {
        {"PNG text chunk declaring 1 GiB",
         [&] {
             OmbrixTest::writeCutPng(dir.file("huge-text.png"), PngCut::InsideHugeText);
             return dir.file("huge-text.png");
         },
         "the PNG file is cut short"},
        {"BMP declaring 16384 x 16384 pixels",
         [&] {
             OmbrixTest::writeBmp(dir.file("huge.bmp"), 3, 2, pixels(3, 2, PngColour::Rgba));
             return declaringHugeImage(dir.file("huge.bmp"), 18, 4);
         },
         "the image file is cut short"},
        // Found by fuzzing: the decoder reads stored rows whatever the compression field says.
        {"BMP of an unknown compression declaring 16384 x 16384 pixels",
         [&] {
             const std::string path = dir.file("unknown-compression.bmp");
             OmbrixTest::writeBmp(path, 3, 2, pixels(3, 2, PngColour::Rgba));
             Bytes bytes = readBytes(declaringHugeImage(path, 18, 4));
             bytes[30] = 0x03;
             bytes[31] = 0x3C;
             writeFile(path, bytes);
             return path;
         },
         "the image file is cut short"},
        {"run-length coded TGA of 16384 x 16384 pixels in one run",
         [&] { return runLengthTga(dir.file("huge-runs.tga"), 16384, 16384, 1); },
         "the image file is cut short"},
        {"TGA declaring 16384 x 16384 pixels",
         [&] {
             OmbrixTest::writeTga(dir.file("huge.tga"), 3, 2, pixels(3, 2, PngColour::Rgba), 32);
             return declaringHugeImage(dir.file("huge.tga"), 12, 2);
         },
         "the image file is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const long before = peakResidentKilobytes();
        log.clear();
        EXPECT_FALSE(Ombrix::Texture::load(path));
        EXPECT_LT(peakResidentKilobytes() - before, 64 * 1024);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"[ERROR] Unable to load texture: " + path +
                                                        ". Reason: " + c.reason});
    }
}

TEST_F(LoaderBadInput, FontLogsOneFreeTypeLineAndReturnsEmptyOrLoadsTheFace) {
    const std::string notRegular = "not a regular file";
    const struct {
        const char* name;
        std::function<std::string()> make;
        const char* text;        // after "Error loading font file: "; nullptr when the font loads
        std::string reason = {}; // after the file, if any
    } cases[] = {
        {"missing file", [&] { return dir.file("missing.ttf"); }, "cannot open resource",
         "no such file"},
        {"zero-byte file",
         [&] {
             writeFile(dir.file("empty.ttf"), "");
             return dir.file("empty.ttf");
         },
         "unknown file format"},
        {"font cut before its metrics", [&] { return truncatedFont(dir.file("cut-4k.ttf"), 4000); },
         "horizontal metrics (hmtx) table missing"},
        // FreeType reads outlines lazily and takes those past the end of the file as empty.
        {"font cut inside its outlines",
         [&] { return truncatedFont(dir.file("cut-20k.ttf"), 20000); }, nullptr},
        {"random bytes", [&] { return randomBytes(dir.file("random.ttf"), 4096); },
         "unknown file format"},
        {"OpenType font with CFF outlines",
         [&] {
             OmbrixTest::writeOpenTypeFont(dir.file("square.otf"));
             return dir.file("square.otf");
         },
         nullptr},
        // Not even opened: a pipe would block until a writer comes.
        {"directory",
         [&] {
             std::filesystem::create_directory(dir.file("folder.ttf"));
             return dir.file("folder.ttf");
         },
         "cannot open resource", notRegular},
#ifndef _WIN32 // Windows has no named pipes in its file system (mkfifo).
        {"named pipe",
         [&] {
             if (mkfifo(dir.file("pipe.ttf").c_str(), 0600) != 0) {
                 ADD_FAILURE() << "mkfifo";
             }
             return dir.file("pipe.ttf");
         },
         "cannot open resource", notRegular},
#endif
        {"device", [] { return devicePath; }, "cannot open resource", deviceReason},
        // Its glyphs would all come out empty. The line says which sizes it has.
        {"bitmap-only font without a 24-point strike",
         [&] {
             OmbrixTest::writeBdfFont(dir.file("strike.bdf"));
             return dir.file("strike.bdf");
         },
         "invalid pixel size", "no bitmap of 32 px; the font has 16 px (12 pt)"},
        // Every code would show the missing glyph.
        {"font without a character map",
         [&] {
             OmbrixTest::writeOpenTypeFont(dir.file("unmapped.ttf"),
                                           {FontOutlines::TrueType, FontCharacterMap::None});
             return dir.file("unmapped.ttf");
         },
         "no character map reaches ASCII"},
        // 128 textures of 2048 x 512 texels, had it a character map.
        {"font without a character map whose missing glyph is 35 em wide",
         [] { return hugeNotdefFont; }, "no character map reaches ASCII"},
        {"font whose 'A' is 32 em wide", [&] { return hugeSquareFont(dir); },
         "glyph larger than 4 em"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        log.clear();
        std::shared_ptr<Ombrix::FreeTypeFont> font;
        const GLuint kept =
            TextureProbe::namesKeptBy([&] { font = Ombrix::FreeTypeFont::load(path, 24); });
        if (c.text != nullptr) {
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{
                          "[ERROR] Error loading font file: " + std::string(c.text) + ". File: \"" +
                          path + "\"" + (c.reason.empty() ? "" : ". Reason: " + c.reason)});
            EXPECT_FALSE(font);
            EXPECT_EQ(kept, 0u);
            continue;
        }
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(font);
        EXPECT_EQ(kept, Ombrix::FreeTypeFont::glyphCount);
    }
}

// At the largest size the square would rasterise to 8192 x 8192 pixels, 64 MiB.
TEST_F(LoaderBadInput, FontRefusesAnOversizedGlyphBeforeRasterisingIt) {
    const std::string path = hugeSquareFont(dir);
    // Without any bound the largest size would take 64 MiB for each of a few glyphs: go no
    // further then.
    ASSERT_FALSE(Ombrix::FreeTypeFont::load(path, 24));
    log.clear();
    const long before = peakResidentKilobytes();
    EXPECT_FALSE(Ombrix::FreeTypeFont::load(path, Ombrix::FreeTypeFont::maxSize));
    EXPECT_LT(peakResidentKilobytes() - before, 8 * 1024);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[ERROR] Error loading font file: glyph larger than 4 em. "
                                       "File: \"" +
                                       path + "\""});
}

// FreeType selects a Unicode map only: a font whose maps are others, as Windows bitmap and
// symbol fonts have, showed the missing glyph for every code.
TEST_F(LoaderBadInput, OpenTypeFontDrawsItsSquareAndAGlyphWithoutColumnsThroughItsCharacterMap) {
    const struct {
        const char* name;
        FontOutlines outlines;
        FontCharacterMap map;
    } cases[] = {
        {"CFF, Unicode", FontOutlines::Cff, FontCharacterMap::Unicode},
        {"TrueType, Unicode", FontOutlines::TrueType, FontCharacterMap::Unicode},
        {"TrueType, symbol, at U+F020-U+F07E", FontOutlines::TrueType, FontCharacterMap::Symbol},
        {"TrueType, Macintosh Roman alone", FontOutlines::TrueType, FontCharacterMap::MacRoman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("square.otf");
        OmbrixTest::writeOpenTypeFont(path, {c.outlines, c.map});
        log.clear();
        const auto font = Ombrix::FreeTypeFont::load(path, 24);
        ASSERT_TRUE(font);
        EXPECT_TRUE(log.lines().empty());
        // 1000 units to a 32-pixel em: the square is about 13 pixels wide, starting 3 pixels
        // right of the pen, and the advance about 19 pixels. Unmapped codes get .notdef.
        EXPECT_NEAR(font->getTextWidth("A"), 19, 1);
        EXPECT_EQ(font->getTextWidth("B"), 0);
        // The stroke's bitmap is 0 pixels wide and 13 rows high, with no buffer behind it.
        EXPECT_NEAR(font->getTextWidth("|"), 6, 1);
        gl.clear(0.0f, 0.0f, 0.0f);
        font->draw(20.0f, 50.0f, "A|", {1.0f, 1.0f, 1.0f, 1.0f});
        const auto frame = gl.read();
        EXPECT_TRUE(frame.lit(29, 44));
        EXPECT_FALSE(frame.lit(29, 30));
        EXPECT_FALSE(frame.lit(40, 44));
        EXPECT_FALSE(frame.lit(29, 52));
        for (int x = 38; x < 50; ++x) {
            EXPECT_FALSE(frame.lit(x, 40)) << "the stroke has no area, x " << x;
        }
    }
}

TEST_F(LoaderBadInput, ShaderLogsOneLineAndReturnsFalseOrCompilesWhatItRead) {
    const std::string valid = "#version 400\nvoid main() { gl_Position = vec4(0.0); }\n";
    const std::string missing = dir.file("missing.vert");
    const std::string folder = dir.file("folder.vert");
    std::filesystem::create_directory(folder);
    const std::string nulAfter = dir.file("nul-after.vert");
    writeFile(nulAfter, valid + std::string("\0\0garbage\0", 10));
    const std::string nulFirst = dir.file("nul-first.vert");
    writeFile(nulFirst, std::string("\0", 1) + valid);
    const std::string longFile = dir.file("long.vert");
    {
        std::string text = "#version 400\n";
        const std::string comment = "// " + std::string(60, 'x') + "\n";
        while (text.size() < 4 * 1024 * 1024) {
            text += comment;
        }
        writeFile(longFile, text + "void main() { gl_Position = vec4(0.0); }\n");
    }
    const std::string broken = dir.file("broken.vert");
    writeFile(broken, "#version 400\nvoid main() { undeclared = 1; }\n");
#ifndef _WIN32 // Windows has no named pipes in its file system (mkfifo).
    const std::string pipe = dir.file("pipe.vert");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
#endif
    // Would compile: only its size is wrong.
    const std::string oversized = dir.file("oversized.vert");
    {
        std::string text = valid + "//";
        text.resize(Ombrix::Shader::maxSourceBytes, 'x');
        writeFile(oversized, text + "\n");
    }

    const std::string unable = "[ERROR] Error loading shader: ";
    const std::string notRegular = ". Reason: not a regular file";
    const struct {
        const char* name;
        std::string path;
        std::string line; // the whole line, or its start when `whole` is false; "" on success
        bool whole;
    } cases[] = {
        {"missing file", missing, unable + missing + ". Reason: no such file", true},
        {"directory", folder, unable + folder + notRegular, true},
        // GL reads the source up to its first NUL.
        {"valid shader followed by NUL bytes", nulAfter, "", true},
        {"NUL byte first", nulFirst, "[ERROR] Compile log: 0:1(", false},
        {"4 MB file", longFile, "", true},
        {"does not compile", broken, "[ERROR] Compile log: 0:2(", false},
    // Opening a pipe blocks until a writer comes; reading /dev/zero never ends.
#ifndef _WIN32
        {"named pipe", pipe, unable + pipe + notRegular, true},
#endif
        {"device", devicePath, unable + devicePath + ". Reason: " + deviceReason, true},
        {"one byte over the size bound", oversized,
         unable + oversized + ". Reason: larger than 8388608 bytes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Ombrix::Shader shader;
        const bool compiled = shader.loadFromFile(GL_VERTEX_SHADER, c.path);
        const auto lines = log.lines();
        if (c.line.empty()) {
            EXPECT_TRUE(compiled);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_FALSE(compiled);
        ASSERT_EQ(lines.size(), 1u);
        if (c.whole) {
            EXPECT_EQ(lines[0], c.line);
        } else {
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        }
    }
}

} // namespace
