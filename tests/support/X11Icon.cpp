/*
 * Reads a window's _NET_WM_ICON property over SDL's own X connection and turns its first image
 * into a CpuImage. XDeleter lets a unique_ptr hand the reply back with XFree. fixedIconSize
 * reports that icons have no fixed size here.
 */
#include "support/WindowIcon.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace OmbrixTest {
namespace {

struct XDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

} // namespace

std::optional<CpuImage> readWindowIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        throw std::runtime_error("not an X11 window");
    }
    Display* display = info.info.x11.display;
    // With only_if_exists False the atom is created when absent, so a window without the property
    // fails the type check below rather than this lookup.
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* raw = nullptr;
    // The same connection SDL set the icon through, so the reply follows its request.
    if (XGetWindowProperty(display, info.info.x11.window, property, 0, LONG_MAX, False, XA_CARDINAL,
                           &type, &format, &count, &left, &raw) != Success) {
        throw std::runtime_error("XGetWindowProperty failed");
    }
    // From here the reply is freed on every return and throw.
    const std::unique_ptr<unsigned char, XDeleter> data(raw);
    // A missing property comes back with type None, and anything too short to hold a size is
    // treated as no icon.
    if (type != XA_CARDINAL || format != 32 || count < 2) {
        return std::nullopt;
    }
    // Format 32 arrives as longs: width, height, then ARGB pixels row by row, top row first.
    const auto* words = reinterpret_cast<const unsigned long*>(data.get());
    const auto width = static_cast<int>(words[0]);
    const auto height = static_cast<int>(words[1]);
    // The product is taken in unsigned long, so a 64 by 64 icon needs at least 2 + 4096 items.
    if (count < 2 + static_cast<unsigned long>(width) * static_cast<unsigned long>(height)) {
        throw std::runtime_error("_NET_WM_ICON shorter than its size");
    }
    CpuImage icon(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the first image is read; each long carries one pixel in its low 32 bits.
            const unsigned long argb = words[2 + static_cast<std::size_t>(y) * width + x];
            icon.set(x, y,
                     {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                      static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    return icon;
}

std::optional<IconSize> fixedIconSize() {
    return std::nullopt;
}

} // namespace OmbrixTest
