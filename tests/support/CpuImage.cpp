/*
 * Holds an RGBA image of four bytes per pixel in row-major order. `load` fills it from a file
 * through SDL_image, and `blendOver` composites another image into it. `at` and `set` go through
 * `offset` with no bounds check, while `blendOver` clips to the image.
 */
#include "support/CpuImage.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace OmbrixTest {
namespace {

// Lets unique_ptr free SDL surfaces on every path, including the throws.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

CpuImage::CpuImage(int width, int height)
    : width(width), height(height), rgba(static_cast<std::size_t>(width) * height * 4) {}

CpuImage CpuImage::load(const std::string& path) {
    const SurfacePtr decoded(IMG_Load(path.c_str()));
    if (!decoded) {
        throw std::runtime_error("IMG_Load " + path + ": " + IMG_GetError());
    }
    // Byte order R, G, B, A whatever layout the decoder chose.
    const SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        throw std::runtime_error("SDL_ConvertSurfaceFormat " + path + ": " + SDL_GetError());
    }
    CpuImage image(converted->w, converted->h);
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(converted->pixels);
    // Copies one row at a time because the surface's pitch can be longer than width times 4.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.rgba[image.offset(0, y)],
                    pixels + static_cast<std::size_t>(y) * converted->pitch, rowBytes);
    }
    return image;
}

std::array<std::uint8_t, 4> CpuImage::at(int x, int y) const {
    const std::size_t at = offset(x, y);
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void CpuImage::set(int x, int y, const std::array<std::uint8_t, 4>& pixel) {
    // The coordinates are not checked; they must lie inside the image.
    std::copy(pixel.begin(), pixel.end(), rgba.begin() + static_cast<std::ptrdiff_t>(offset(x, y)));
}

bool CpuImage::operator==(const CpuImage& other) const {
    return width == other.width && height == other.height && rgba == other.rgba;
}

void CpuImage::blendOver(const CpuImage& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            // Source pixels that fall outside this image are skipped, so x and y may be negative
            // or too large.
            if (dx < 0 || dy < 0 || dx >= width || dy >= height) {
                continue;
            }
            const auto src = source.at(sx, sy);
            const float alpha = static_cast<float>(src[3]) / 255.0f;
            std::uint8_t* dst = &rgba[offset(dx, dy)];
            // The same factors apply to the alpha channel too.
            for (int c = 0; c < 4; ++c) {
                // For example, source (255, 0, 0, 128) gives alpha about 0.502. Over (0, 0, 255,
                // 255) the result is red 128, blue 127 and alpha 64.25 + 127.0, which rounds to
                // 191.
                const float blended = static_cast<float>(src[c]) * alpha +
                                      static_cast<float>(dst[c]) * (1.0f - alpha);
                dst[c] = static_cast<std::uint8_t>(std::lround(std::clamp(blended, 0.0f, 255.0f)));
            }
        }
    }
}

std::size_t CpuImage::offset(int x, int y) const {
    // For example, with width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return (static_cast<std::size_t>(y) * width + x) * 4;
}

} // namespace OmbrixTest
