/*
 * Reads pixels out of the frame's row-major RGBA bytes. `lit` ignores alpha, and `litBox` scans
 * every pixel to bound the lit ones.
 */
#include "support/Frame.hpp"

#include <cstddef>

namespace OmbrixTest {

Pixel Frame::at(int x, int y) const {
    // Four bytes per pixel; for example, with width 64, pixel (1, 1) starts at byte 260.
    const auto offset = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
}

bool Frame::lit(int x, int y) const {
    const Pixel pixel = at(x, y);
    return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

Box Frame::litBox() const {
    Box box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (lit(x, y)) {
                box.add(x, y);
            }
        }
    }
    return box;
}

bool Frame::operator==(const Frame& other) const {
    return width == other.width && height == other.height && rgba == other.rgba;
}

} // namespace OmbrixTest
