#pragma once

#include "support/CpuImage.hpp"

#include <SDL.h>

#include <optional>

namespace OmbrixTest {

/// The icon an SDL window shows, read back from where the platform keeps it for task bars and
/// window managers: on X11 the window's _NET_WM_ICON property (X11Icon.cpp), on Windows the
/// icon that WM_GETICON hands out (Win32Icon.cpp). Nothing when the window has none.
[[nodiscard]] std::optional<CpuImage> readWindowIcon(SDL_Window* window);

struct IconSize {
    int width;
    int height;
};
/// The size to which the platform scales every window icon (Windows: the system's icon size),
/// or nothing where an icon keeps the size of its image (X11).
[[nodiscard]] std::optional<IconSize> fixedIconSize();

} // namespace OmbrixTest
