#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ombrix {

/// Pixels in memory: 8-bit RGBA, four bytes a pixel, rows from the top, no padding. Needs no
/// render context: an image can be made, loaded and changed before loadContent(), then turned
/// into a texture (Texture::create) or written to a PNG file.
class Image {
public:
    /// The largest width and height an image may have.
    static constexpr int maxSize = 16384;

    /// `width` × `height` pixels of `fill`. A size below 1 or above maxSize gives an empty
    /// (0 × 0) image and one Error line.
    Image(int width, int height, const glm::u8vec4& fill = {0, 0, 0, 0});

    /// Decodes what Texture::load reads (24-bit images get alpha 255, a colour key becomes
    /// alpha 0). Logs one Error line with the file and the reason and returns nothing when it
    /// cannot.
    [[nodiscard]] static std::optional<Image> load(const std::string& path);
    /// Writes a PNG with the image's alpha. Logs one Error line and returns false when it
    /// cannot: an empty image, a path that is not a regular file, a full disk.
    [[nodiscard]] bool saveToFile(const std::string& path) const;

    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }

    /// The pixel at (x, y); {0, 0, 0, 0} outside the image.
    [[nodiscard]] glm::u8vec4 getPixel(int x, int y) const;
    /// Sets the pixel at (x, y); outside the image does nothing.
    void setPixel(int x, int y, const glm::u8vec4& rgba);
    /// getWidth() × getHeight() × 4 bytes; null for an empty image.
    [[nodiscard]] const std::uint8_t* getPixels() const;
    [[nodiscard]] std::uint8_t* getPixels();

    /// Copies `source` with its top-left corner at (x, y), replacing pixels (alpha included);
    /// what falls outside this image is left out.
    void copy(const Image& source, int x, int y);
    void flipHorizontally();
    void flipVertically();

private:
    [[nodiscard]] bool contains(int x, int y) const;
    [[nodiscard]] std::size_t offset(int x, int y) const;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace Ombrix
