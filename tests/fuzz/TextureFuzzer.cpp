// Texture::load on arbitrary bytes: it either logs exactly one of its three failure lines (the
// first with its reason) and keeps no texture name, or returns a texture of the decoded size
// that owns exactly one name. Image::load on the same bytes refuses them with one line too, or
// reads the texels the texture got.

#include "fuzz/FuzzSession.hpp"
#include "support/TextureProbe.hpp"

#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using OmbrixFuzz::FuzzSession;
using OmbrixFuzz::startsWith;
namespace TextureProbe = OmbrixTest::TextureProbe;

GLint maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// SDL_image's XCF decoder allocates whatever size the file's header names (45 bytes decode to a
// 41 x 16,776,962 image) and writes through the pointer unchecked, so it crashes as soon as such
// an allocation fails. Not ours to mend, and it would stop every run: XCF files are left out.
bool isXcf(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* memory = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (memory == nullptr) {
        return false;
    }
    const bool xcf = IMG_isXCF(memory) != 0;
    SDL_RWclose(memory);
    return xcf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (isXcf(data, size)) {
        return -1;
    }
    FuzzSession& session = FuzzSession::get();
    const std::string& path = session.write(data, size, ".png");

    std::shared_ptr<Ombrix::Texture> texture;
    const unsigned kept = TextureProbe::namesKeptBy([&] { texture = Ombrix::Texture::load(path); });
    const auto lines = session.log().lines();
    session.log().clear();
    const std::optional<Ombrix::Image> image = Ombrix::Image::load(path);
    const auto imageLines = session.log().lines();
    session.log().clear();
    if (!image) {
        const std::string start = "[ERROR] Failed to load image \"" + path + "\". Reason: ";
        session.expect(imageLines.size() == 1 && startsWith(imageLines[0], start) &&
                           imageLines[0].size() > start.size(),
                       "a refused image logs one line with its reason");
    }

    if (!texture) {
        const std::string line = "[ERROR] Unable to load texture: " + path;
        const std::string reason = line + ". Reason: ";
        session.expect(lines.size() == 1, "a failed load logs exactly one line");
        session.expect((startsWith(lines[0], reason) && lines[0].size() > reason.size()) ||
                           lines[0] == line + ", surface alpha error." ||
                           lines[0] == line + ", format error!",
                       "a failed load logs one of its three lines");
        session.expect(kept == 0, "a failed load leaves no texture behind");
        session.expect(!image, "what a texture refuses, an image refuses");
        return 0;
    }
    session.expect(lines.empty(), "a successful load logs nothing");
    session.expect(kept == 1, "a texture owns exactly one texture object");
    session.expect(texture->getWidth() > 0 && texture->getHeight() > 0, "a texture has pixels");
    // An image beyond the driver's limit is decoded but cannot be stored (GL_INVALID_VALUE).
    const auto limit = static_cast<std::uint32_t>(maxTextureSize());
    const bool storable = texture->getWidth() <= limit && texture->getHeight() <= limit;
    if (storable) {
        session.expect(TextureProbe::levelParameter(texture->getId(), GL_TEXTURE_WIDTH) ==
                           static_cast<GLint>(texture->getWidth()),
                       "level 0 holds the whole image");
    }
    const GLenum error = glGetError();
    session.expect(error == GL_NO_ERROR || (!storable && error == GL_INVALID_VALUE),
                   "the upload raises no GL error");
    const bool imageSized = texture->getWidth() <= Ombrix::Image::maxSize &&
                            texture->getHeight() <= Ombrix::Image::maxSize;
    session.expect(image.has_value() == imageSized, "an image reads what a texture loads");
    if (image && storable) {
        const std::uint8_t* pixels = image->getPixels();
        const std::size_t bytes = std::size_t{texture->getWidth()} * texture->getHeight() * 4;
        session.expect(std::vector<std::uint8_t>(pixels, pixels + bytes) ==
                           TextureProbe::texels(texture->getId()),
                       "the image's pixels are the texture's texels");
    }
    return 0;
}
