#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// An RGBA image in memory, row 0 at the top, decoded straight by SDL_image (not through the
/// engine), for building on the CPU the frame a drawing pass should produce.
class CpuImage {
public:
    CpuImage(int width, int height);

    /// Decodes an image file; throws when it cannot be read.
    [[nodiscard]] static CpuImage load(const std::string& path);

    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }
    [[nodiscard]] std::array<std::uint8_t, 4> at(int x, int y) const;
    void set(int x, int y, const std::array<std::uint8_t, 4>& pixel);
    bool operator==(const CpuImage& other) const;

    /// Draws `source` with its top-left corner at (x, y) as GL does with blending on and
    /// glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), rounding every channel to 8 bits.
    void blendOver(const CpuImage& source, int x, int y);

private:
    [[nodiscard]] std::size_t offset(int x, int y) const;

    int width;
    int height;
    std::vector<std::uint8_t> rgba;
};

} // namespace OmbrixTest
