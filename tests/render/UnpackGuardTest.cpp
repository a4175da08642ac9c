// Every upload of the loaders goes through one guard of the unpack state: what a game leaves
// there from its own uploads (row length, skipped rows and pixels, a bound pixel buffer) must
// neither change what a loader uploads nor be lost.

#include "render/RenderFixture.hpp"
#include "support/HostileUnpackState.hpp"
#include "support/TempDir.hpp"
#include "support/TextureProbe.hpp"
#include "support/files/PngFile.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Texture.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using OmbrixTest::HostileUnpackState;
using OmbrixTest::PngColour;
using OmbrixTest::TempDir;
namespace TextureProbe = OmbrixTest::TextureProbe;

// The texels of each texture a load made, as RGBA bytes; nothing when it failed.
using Uploads = std::optional<std::vector<std::vector<std::uint8_t>>>;

// Rows of 15 and 20 bytes: neither a multiple of the game's alignment nor of its row length.
std::string image(const TempDir& dir, PngColour colour) {
    const int channels = OmbrixTest::samplesPerPixel(colour);
    std::vector<std::uint8_t> samples(5 * 3 * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::uint8_t>(17 + 29 * i);
    }
    const std::string path = dir.file("image" + std::to_string(channels) + ".png");
    OmbrixTest::writePng(path, 5, 3, colour, samples);
    return path;
}

Uploads texture(const std::string& path) {
    const auto loaded = Ombrix::Texture::load(path);
    if (!loaded) {
        return std::nullopt;
    }
    return Uploads::value_type{TextureProbe::texels(loaded->getId())};
}

// The glyphs a player sees: printable ASCII, '!' to '~'.
Uploads printableGlyphs(const std::string& path) {
    const auto font = Ombrix::FreeTypeFont::load(path, 24);
    if (!font) {
        return std::nullopt;
    }
    Uploads::value_type glyphs;
    for (unsigned char code = '!'; code <= '~'; ++code) {
        glyphs.push_back(TextureProbe::texels(font->getTexture(code)));
    }
    return glyphs;
}

class UnpackGuardTest : public OmbrixTest::RenderFixture {
protected:
    TempDir dir;
};

TEST_F(UnpackGuardTest, LoadersUploadTheSameTexelsWhateverTheGameLeftAndPutItBack) {
    const std::string rgb = image(dir, PngColour::Rgb);
    const std::string rgba = image(dir, PngColour::Rgba);
    const struct {
        const char* name;
        std::function<Uploads()> load;
    } cases[] = {
        {"Texture, 24-bit image", [&] { return texture(rgb); }},
        {"Texture, 32-bit image", [&] { return texture(rgba); }},
        {"FreeTypeFont, 94 printable glyphs",
         [] { return printableGlyphs("fonts/CabinBold.ttf"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Uploads clean = c.load();
        ASSERT_TRUE(clean);

        Uploads uploaded;
        GLenum error = GL_NO_ERROR;
        std::vector<GLenum> changed;
        {
            const HostileUnpackState game;
            uploaded = c.load();
            error = glGetError();
            changed = game.changed();
        }

        ASSERT_TRUE(uploaded);
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(changed, std::vector<GLenum>{}) << "unpack state the load did not put back";
        ASSERT_EQ(uploaded->size(), clean->size());
        int differing = 0;
        for (std::size_t i = 0; i < clean->size(); ++i) {
            differing += (*uploaded)[i] != (*clean)[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "of " << clean->size() << " textures differ";
        EXPECT_TRUE(log.lines().empty());
    }
}

} // namespace
