/*
 * Reads a window's large icon back through Win32. SDL's window info gives the native handle and
 * WM_GETICON gives the icon. IconBitmaps owns the bitmap copies that GetIconInfo makes, and
 * GetDIBits converts the colour bitmap into 32-bit top-down pixels that become a CpuImage.
 * fixedIconSize reports the system icon size.
 */
#include "support/WindowIcon.hpp"

#include <SDL_syswm.h>
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace OmbrixTest {
namespace {

// GetIconInfo hands out copies of the icon's bitmaps, which the caller deletes.
class IconBitmaps {
public:
    explicit IconBitmaps(HICON icon) {
        if (!GetIconInfo(icon, &parts)) {
            throw std::runtime_error("GetIconInfo failed");
        }
    }
    // Both handles are deleted however readWindowIcon leaves once the bitmaps exist, including by
    // a throw.
    ~IconBitmaps() {
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
    }
    IconBitmaps(const IconBitmaps&) = delete;
    IconBitmaps& operator=(const IconBitmaps&) = delete;

    [[nodiscard]] HBITMAP colour() const { return parts.hbmColor; }

private:
    ICONINFO parts{};
};

} // namespace

std::optional<CpuImage> readWindowIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Throws instead of returning nothing, since an empty result is kept for a window without an
    // icon.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) {
        throw std::runtime_error("not a Windows window");
    }
    // SDL hands the icon over with WM_SETICON, for both sizes.
    const auto icon =
        reinterpret_cast<HICON>(SendMessageW(info.info.win.window, WM_GETICON, ICON_BIG, 0));
    if (icon == nullptr) {
        return std::nullopt;
    }
    const IconBitmaps bitmaps(icon);
    // A null colour bitmap means a monochrome icon, which this reader does not convert.
    if (bitmaps.colour() == nullptr) {
        throw std::runtime_error("a monochrome icon");
    }
    BITMAP size{};
    // GetObjectW supplies only the bitmap's dimensions; the pixels come from GetDIBits.
    if (GetObjectW(bitmaps.colour(), sizeof size, &size) == 0) {
        throw std::runtime_error("GetObject failed");
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.bmWidth;
    format.bmiHeader.biHeight = -size.bmHeight; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    // 32 bits with BI_RGB asks for uncompressed pixels, one word each.
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmaps.colour(), 0, static_cast<UINT>(size.bmHeight),
                               pixels.data(), &format, DIB_RGB_COLORS);
    // The screen DC is released before the row check, so a throw leaves it freed.
    ReleaseDC(nullptr, screen);
    // GetDIBits returns the number of rows copied; anything but the full height counts as failure.
    if (rows != size.bmHeight) {
        throw std::runtime_error("GetDIBits failed");
    }
    // Each pixel a 32-bit ARGB word.
    CpuImage image(size.bmWidth, size.bmHeight);
    for (int y = 0; y < size.bmHeight; ++y) {
        for (int x = 0; x < size.bmWidth; ++x) {
            const std::uint32_t argb = pixels[static_cast<std::size_t>(y) * size.bmWidth + x];
            // The word yields red from bits 16 to 23, green from 8 to 15, blue from 0 to 7 and
            // alpha from 24 to 31.
            image.set(x, y,
                      {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                       static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    return image;
}

std::optional<IconSize> fixedIconSize() {
    // SDL makes the icon with CreateIconFromResource, which scales to the default icon size.
    return IconSize{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
}

} // namespace OmbrixTest
