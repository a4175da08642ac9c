#pragma once

#include "support/CpuImage.hpp"

#include <SDL.h>

#include <optional>

namespace OmbrixTest {

/// The icon an SDL window shows, read back from the X server: the window's _NET_WM_ICON
/// property, which window managers and task bars draw from. Nothing when the window has none.
/// X11 only: other platforms keep a window's icon in their own kind of object, which would
/// need a reader of its own.
[[nodiscard]] std::optional<CpuImage> readX11Icon(SDL_Window* window);

} // namespace OmbrixTest
