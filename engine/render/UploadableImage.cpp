#include "engine/render/UploadableImage.hpp"

#include <SDL.h>

#include <optional>

namespace Ombrix::detail {
namespace {

// Only the depth and the presence of alpha decide whether an image can be uploaded: 24 bits
// without alpha or 32 with it.
bool supported(const SDL_PixelFormat& format) {
    return (format.BitsPerPixel == 24 && format.Amask == 0) ||
           (format.BitsPerPixel == 32 && format.Amask != 0);
}

// The byte order GL is given: R, G, B (, A), as the decoder lays out PNG images. Other images
// (BMP, TGA and ICO come as B, G, R bytes or as words with alpha on top) are converted to it,
// and so is an image with a colour key, whose key pixels get alpha 0 on the way.
Uint32 uploadLayout(SDL_Surface& surface) {
    if (surface.format->BitsPerPixel == 24 && !SDL_HasColorKey(&surface)) {
        return SDL_PIXELFORMAT_RGB24;
    }
    return SDL_PIXELFORMAT_RGBA32;
}

struct RowLayout {
    int rowLength;
    int alignment;
};

// GL steps from row to row by the row length in bytes rounded up to the alignment. The pair
// that lands on the surface's pitch, if there is one: SDL pads rows to 4 bytes, other decoders
// pack them tightly.
std::optional<RowLayout> rowLayout(const SDL_Surface& surface) {
    const int pixelBytes = surface.format->BytesPerPixel;
    const int rowLength = surface.pitch / pixelBytes;
    int alignment = 8;
    while (surface.pitch % alignment != 0) {
        alignment /= 2;
    }
    if (surface.pitch - rowLength * pixelBytes >= alignment) {
        return std::nullopt;
    }
    return RowLayout{rowLength, alignment};
}

// SDL's error, or a word of our own when the decoder set none (SDL_image's TIFF reader fails so
// on some damaged files).
std::string sdlReason() {
    const std::string error = SDL_GetError();
    return error.empty() ? "the decoder refused the file without a reason" : error;
}

UploadableImage failed(UploadableImage::Failure failure, std::string reason = {}) {
    UploadableImage image;
    image.failure = failure;
    image.reason = std::move(reason);
    return image;
}

} // namespace

UploadableImage UploadableImage::decode(const std::string& path) {
    // An older error must not stand in for a decoder that fails without a word.
    SDL_ClearError();
    ImageFile::SurfacePtr decoded = ImageFile::decode(path);
    if (!decoded) {
        return failed(Failure::Unreadable, sdlReason());
    }
    if (SDL_SetSurfaceAlphaMod(decoded.get(), 0) == -1) {
        return failed(Failure::AlphaModulation);
    }
    if (!supported(*decoded->format)) {
        return failed(Failure::Format);
    }
    const Uint32 layout = uploadLayout(*decoded);
    if (decoded->format->format != layout || SDL_HasColorKey(decoded.get()) ||
        !rowLayout(*decoded)) {
        // The conversion ignores the alpha modulation set above.
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), layout, 0));
        if (!decoded) {
            return failed(Failure::Unreadable, sdlReason());
        }
    }
    UploadableImage image;
    // A converted surface has SDL's own rows, padded to 4 bytes.
    const RowLayout rows = rowLayout(*decoded).value_or(RowLayout{0, 4});
    image.rowLength = rows.rowLength;
    image.alignment = rows.alignment;
    image.rgb = layout == SDL_PIXELFORMAT_RGB24;
    image.surface = std::move(decoded);
    return image;
}

} // namespace Ombrix::detail
