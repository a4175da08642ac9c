/*
 * Holds an RGBA image as 4 bytes per pixel, rows packed top-down with no padding; a width of 0
 * marks an image that could not be made. load() decodes through UploadableImage and widens 3-byte
 * pixels over an opaque fill. Pixel reads and writes outside the image are ignored, and copy()
 * clips its source to the destination.
 */
#include "engine/log/LoadFailure.hpp"
#include "engine/render/PngFile.hpp"
#include "engine/render/UploadableImage.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Image.hpp>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <new>

namespace Ombrix {

Image::Image(int width, int height, const glm::u8vec4& fill) {
    // Returning before width and height are set is what load() detects through a width of 0.
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
        gLogger->log(Error, "Unable to make a " + std::to_string(width) + " x " +
                                std::to_string(height) + " image. Reason: each side must be 1 to " +
                                std::to_string(maxSize) + " pixels");
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        gLogger->log(Error, "Unable to make a " + std::to_string(width) + " x " +
                                std::to_string(height) + " image. Reason: out of memory");
        return;
    }
    for (std::size_t pixel = 0; pixel < count; ++pixel) {
        std::copy_n(&fill[0], 4, pixels.data() + pixel * 4);
    }
    // Set only after the pixels exist, so a failed allocation leaves the image empty.
    this->width = width;
    this->height = height;
}

std::optional<Image> Image::load(const std::string& path) {
    const detail::UploadableImage decoded = detail::UploadableImage::decode(path);
    using Failure = detail::UploadableImage::Failure;
    switch (decoded.failure) {
    case Failure::Unreadable:
        detail::logLoadFailure("image", path, decoded.reason);
        return std::nullopt;
    case Failure::AlphaModulation:
        detail::logLoadFailure("image", path, "surface alpha error");
        return std::nullopt;
    case Failure::Format:
        detail::logLoadFailure("image", path,
                               "format error: only 24-bit and 32-bit images with alpha are read");
        return std::nullopt;
    case Failure::None:
        break;
    }
    const SDL_Surface& surface = *decoded.surface;
    if (surface.w > maxSize || surface.h > maxSize) {
        detail::logLoadFailure("image", path,
                               "larger than " + std::to_string(maxSize) + " pixels a side");
        return std::nullopt;
    }
    // The opaque fill supplies alpha for RGB sources: the pixel (10, 20, 30) becomes (10, 20, 30,
    // 255).
    Image image(surface.w, surface.h, {0, 0, 0, 255});
    if (image.width == 0) {
        return std::nullopt;
    }
    const int pixelBytes = decoded.rgb ? 3 : 4;
    const auto* source = static_cast<const std::uint8_t*>(surface.pixels);
    // A surface row may be padded past w * pixelBytes, so rows are stepped by pitch.
    const auto stride = static_cast<std::size_t>(surface.pitch);
    for (int y = 0; y < surface.h; ++y) {
        const std::uint8_t* row = source + stride * static_cast<std::size_t>(y);
        std::uint8_t* target = image.pixels.data() + image.offset(0, y);
        for (int x = 0; x < surface.w; ++x) {
            std::copy_n(row + static_cast<std::size_t>(x) * pixelBytes, pixelBytes, target + x * 4);
        }
    }
    return image;
}

bool Image::saveToFile(const std::string& path) const {
    // Only a successful encode clears this: savePng() gives no message on success.
    std::optional<std::string> failure = "it is empty";
    if (width > 0) {
        // The encoder only reads the pixels.
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width,
                                               height, 32, width * 4, SDL_PIXELFORMAT_RGBA32),
            &SDL_FreeSurface);
        failure = surface ? detail::savePng(surface.get(), path)
                          : std::optional<std::string>(SDL_GetError());
    }
    if (failure) {
        gLogger->log(Error, "Unable to save image: " + path + ". Reason: " + *failure);
        return false;
    }
    return true;
}

bool Image::contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Example: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
std::size_t Image::offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           4;
}

glm::u8vec4 Image::getPixel(int x, int y) const {
    if (!contains(x, y)) {
        // Outside the image, transparent black comes back.
        return {0, 0, 0, 0};
    }
    const std::uint8_t* pixel = pixels.data() + offset(x, y);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void Image::setPixel(int x, int y, const glm::u8vec4& rgba) {
    if (contains(x, y)) {
        std::copy_n(&rgba[0], 4, pixels.data() + offset(x, y));
    }
}

const std::uint8_t* Image::getPixels() const {
    return pixels.empty() ? nullptr : pixels.data();
}

std::uint8_t* Image::getPixels() {
    return pixels.empty() ? nullptr : pixels.data();
}

void Image::copy(const Image& source, int x, int y) {
    // A copy from itself goes through a snapshot, since rows written early could otherwise be read
    // again as source.
    if (&source == this) {
        const Image snapshot = source;
        copy(snapshot, x, y);
        return;
    }
    // Clipped in 64 bits: a far-off position must not wrap around into the image.
    const std::int64_t left = std::max<std::int64_t>(0, x);
    const std::int64_t top = std::max<std::int64_t>(0, y);
    // Example: width 100, x 90 and a source 20 wide give left 90 and right 100, so 10 pixels (40
    // bytes) per row from source column 0; an x of -5 starts at source column 5.
    const std::int64_t right = std::min<std::int64_t>(width, std::int64_t{x} + source.width);
    const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t{y} + source.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const auto bytes = static_cast<std::size_t>(right - left) * 4;
    for (std::int64_t row = top; row < bottom; ++row) {
        const std::uint8_t* from = source.pixels.data() + source.offset(static_cast<int>(left - x),
                                                                        static_cast<int>(row - y));
        std::copy_n(from, bytes,
                    pixels.data() + offset(static_cast<int>(left), static_cast<int>(row)));
    }
}

void Image::flipHorizontally() {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + offset(0, y);
        // Only width / 2 pairs are swapped, so the middle column of an odd width stays where it
        // is.
        for (int x = 0; x < width / 2; ++x) {
            std::swap_ranges(row + x * 4, row + x * 4 + 4, row + (width - 1 - x) * 4);
        }
    }
}

void Image::flipVertically() {
    const auto bytes = static_cast<std::size_t>(width) * 4;
    // Rows are swapped in pairs from the ends, so the middle row of an odd height stays put.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(pixels.data() + offset(0, y), pixels.data() + offset(0, y) + bytes,
                         pixels.data() + offset(0, height - 1 - y));
    }
}

} // namespace Ombrix
