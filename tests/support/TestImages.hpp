#pragma once

#include <Ombrix/render/Image.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace OmbrixTest {

/// Every pixel its own colour and alpha, so that a shift, flip or lost channel shows.
[[nodiscard]] glm::u8vec4 distinctPixel(int x, int y);
/// An image whose pixel (x, y) is `pixel(x, y)`.
[[nodiscard]] Ombrix::Image imageOf(int width, int height,
                                    const std::function<glm::u8vec4(int, int)>& pixel);
/// An image of distinctPixel.
[[nodiscard]] Ombrix::Image distinctImage(int width, int height);
/// The image's bytes, four a pixel from the top row; empty for an empty image.
[[nodiscard]] std::vector<std::uint8_t> bytesOf(const Ombrix::Image& image);

} // namespace OmbrixTest
