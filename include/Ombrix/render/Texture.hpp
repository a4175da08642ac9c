#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Ombrix {

/// An OpenGL 2D texture made from one image file, with the image's size.
class Texture {
public:
    /// Takes ownership of the OpenGL texture name `id`, made under the open render context.
    Texture(unsigned int id, std::uint32_t width, std::uint32_t height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    /// Deletes the texture; makes no GL call once the render context it was made under has
    /// ended.
    ~Texture();

    /// Decodes an image of 24 bits without alpha or 32 bits with alpha, in whatever channel
    /// order, and uploads it; a colour key becomes transparency. Needs the GL context: call it
    /// from loadContent() or later, never from initialize(). Leaves the caller's unpack state as
    /// it was and the new texture bound. On failure, a missing context included, logs the path
    /// and the reason and returns an empty pointer; no texture name is created then.
    [[nodiscard]] static std::shared_ptr<Texture> load(const std::string& path);

    [[nodiscard]] unsigned int getId() const { return id; }
    [[nodiscard]] std::uint32_t getWidth() const { return width; }
    [[nodiscard]] std::uint32_t getHeight() const { return height; }

private:
    unsigned int id;
    std::uint32_t width;
    std::uint32_t height;
    std::weak_ptr<const void> context;
};

} // namespace Ombrix
