#pragma once

#include <Ombrix/render/TextureFilter.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Ombrix {

class Image;

/// An OpenGL 2D texture made from an image file or from pixels in memory, with the image's
/// size. Filtered linearly and repeated beyond its edges until told otherwise.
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
    /// Uploads `image` as a new texture of its size, as load does for a file. Logs one Error
    /// line and returns an empty pointer without a render context, for an empty image or one
    /// larger than the driver's largest texture.
    [[nodiscard]] static std::shared_ptr<Texture> create(const Image& image);

    /// Replaces the texels under `image`, its top-left corner at (x, y); mipmaps made before
    /// are made again. Logs one Error line and changes nothing when the image does not fit
    /// inside the texture or there is no render context.
    bool update(const Image& image, int x = 0, int y = 0);

    /// Nearest keeps scaled pixel art crisp; Linear (the default) blends neighbouring texels.
    void setFilter(TextureFilter filter);
    [[nodiscard]] TextureFilter getFilter() const { return filter; }
    /// Repeated (the default), a source rectangle reaching past the texture tiles it; otherwise
    /// the edge texels stretch out.
    void setRepeated(bool repeated);
    [[nodiscard]] bool isRepeated() const { return repeated; }
    /// Makes the smaller levels that drawing the texture much smaller than it is samples from
    /// then on, without shimmer. Logs one Error line and returns false when GL refuses, or
    /// without a render context.
    bool generateMipmaps();

    [[nodiscard]] unsigned int getId() const { return id; }
    [[nodiscard]] std::uint32_t getWidth() const { return width; }
    [[nodiscard]] std::uint32_t getHeight() const { return height; }

private:
    void applyFilter() const;

    unsigned int id;
    std::uint32_t width;
    std::uint32_t height;
    std::weak_ptr<const void> context;
    TextureFilter filter = TextureFilter::Linear;
    bool repeated = true;
    bool mipmapped = false;
};

} // namespace Ombrix
