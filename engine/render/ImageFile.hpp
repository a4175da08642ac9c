#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace Ombrix {

/// Decodes image files with SDL_image as IMG_Load does, but so that a file cut short fails at
/// once: the decoder reads zeros past its end instead of hanging, and a PNG whose chunk runs past
/// the end, or a BMP or TGA too short for the pixels it declares, is refused before the decoder
/// reserves what the header declares. What is not a regular file (a named pipe, a device) is
/// refused unopened. Mends slips of the decoder: a CMYK JPEG comes out as RGB, a 16-bit RGB PNG
/// gets the colour key its pixels carry, and the alpha of 32-bit icons and of TIFFs with
/// unassociated alpha comes out as the file holds it.
class ImageFile {
public:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    /// The decoded image, or null with SDL's error set to the reason; an image without pixels
    /// counts as a failure. The text after the path's last dot names the type of content that
    /// no signature identifies (TGA); a file is otherwise read as what it holds.
    [[nodiscard]] static SurfacePtr decode(const std::string& path);
};

} // namespace Ombrix
