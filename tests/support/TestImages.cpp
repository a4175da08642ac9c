/*
 * Builds engine images pixel by pixel from a function of (x, y) and copies an image's bytes back
 * out for comparison.
 */
#include "support/TestImages.hpp"

namespace OmbrixTest {

glm::u8vec4 distinctPixel(int x, int y) {
    // Each channel wraps modulo 256 through the cast; for (1, 2) this gives 39, 113, 11 ^ 58 = 49
    // and 47.
    return {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 53 + 7),
            static_cast<std::uint8_t>(x * 11 ^ y * 29), static_cast<std::uint8_t>(40 + x + y * 3)};
}

Ombrix::Image imageOf(int width, int height, const std::function<glm::u8vec4(int, int)>& pixel) {
    Ombrix::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, pixel(x, y));
        }
    }
    return image;
}

Ombrix::Image distinctImage(int width, int height) {
    return imageOf(width, height, distinctPixel);
}

std::vector<std::uint8_t> bytesOf(const Ombrix::Image& image) {
    const std::uint8_t* first = image.getPixels();
    if (first == nullptr) {
        return {};
    }
    // Four bytes per pixel over the whole image, from the first pixel on.
    return {first, first + static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4};
}

} // namespace OmbrixTest
