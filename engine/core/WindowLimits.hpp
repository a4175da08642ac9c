#pragma once

#include <string>

struct SDL_Window;

namespace Ombrix::detail {

/// A window's size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize& other) const {
        return width == other.width && height == other.height;
    }
    bool operator!=(const WindowSize& other) const { return !(*this == other); }
    /// "width x height".
    [[nodiscard]] std::string text() const;
};

/// The largest window the platform can make and draw into: no larger than the display that
/// shows `window` (the first display while there is none), and, while a GL context is
/// current, than its largest viewport and texture. A size beyond them is not made as asked
/// (X keeps 16 bits of it) or cannot be drawn whole.
[[nodiscard]] WindowSize largestWindow(SDL_Window* window);

/// `wanted` with each side within 1 and `largest`'s.
[[nodiscard]] WindowSize fitWindow(WindowSize wanted, WindowSize largest);

} // namespace Ombrix::detail
