#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Ombrix {

/// The pixels drawn so far into the current target (the window, or a render texture between
/// its begin() and end()), read back before the swap: 8-bit RGBA, row 0 the top row as the
/// player sees it. For tests, previews and screenshots.
class Screenshot {
public:
    /// The whole current target: the window at the size it has, or the render texture begun.
    /// Logs one Error line and returns an empty (0 × 0) screenshot without a render context
    /// (before loadContent()).
    [[nodiscard]] static Screenshot take();
    /// The `width` × `height` pixels where a viewport of that size at the origin draws (the
    /// whole window at that size), as take(). Logs one Error line and returns an empty
    /// screenshot for a size outside 1 to what the current target holds.
    [[nodiscard]] static Screenshot take(int width, int height);

    [[nodiscard]] int getWidth() const { return width; }
    [[nodiscard]] int getHeight() const { return height; }
    /// Four bytes a pixel, row after row from the top.
    [[nodiscard]] const std::vector<std::uint8_t>& getPixels() const { return pixels; }
    /// The pixel at window coordinates `x`, `y`; transparent black outside the screenshot.
    [[nodiscard]] std::array<std::uint8_t, 4> at(int x, int y) const;

    /// Writes an opaque PNG, the window's alpha being nothing a player sees, to a regular file
    /// (overwritten) or a new one. Logs one Error line and returns false when it cannot (a
    /// write or the close fails, or the path is no regular file: a pipe, a device, a folder),
    /// or when the screenshot is empty.
    [[nodiscard]] bool saveToFile(const std::string& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace Ombrix
