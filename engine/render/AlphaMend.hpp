#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace Ombrix::detail {

/// Mends what SDL_image does to the alpha of two formats, from what the file itself declares:
/// the translucent texels of a 32-bit icon or cursor (.ico, .cur) come out opaque, because the
/// decoder ORs the image's AND mask into them; and an RGB TIFF with unassociated alpha comes
/// out premultiplied, because libtiff's RGBA reader premultiplies it.
class AlphaMend {
public:
    /// Reads the headers of `file` that tell; leaves it at its start.
    explicit AlphaMend(SDL_RWops* file);

    /// Mends `surface`, decoded from `file`, which an icon's alpha is read from again.
    void apply(SDL_RWops* file, SDL_Surface& surface) const;

private:
    // Where the pixels of the image SDL_image takes from a 32-bit icon lie: B, G, R, A bytes,
    // rows bottom first.
    struct IconPixels {
        Sint64 offset;
        int width;
        int height;
    };

    static std::optional<IconPixels> readIconHeader(SDL_RWops* file);
    static bool readUnassociatedAlpha(SDL_RWops* file);
    void restoreIconAlpha(SDL_RWops* file, SDL_Surface& surface) const;
    static void unpremultiply(SDL_Surface& surface);

    std::optional<IconPixels> icon;
    bool unassociatedAlpha = false;
};

} // namespace Ombrix::detail
