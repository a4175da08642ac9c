#pragma once

#include "engine/render/ImageFile.hpp"

#include <string>

namespace Ombrix::detail {

/// An image file decoded as a texture takes it: 24 bits without alpha or 32 bits with alpha, in
/// R, G, B (, A) byte order, with rows GL can step through. What Texture::load uploads and
/// Image::load copies.
class UploadableImage {
public:
    enum class Failure { None, Unreadable, AlphaModulation, Format };

    /// Decodes `path`; on failure `surface` is null, and `reason` says why for Unreadable.
    [[nodiscard]] static UploadableImage decode(const std::string& path);

    ImageFile::SurfacePtr surface;
    /// Three bytes a pixel (RGB) rather than four (RGBA).
    bool rgb = false;
    /// Pixels from one row to the next, and the byte alignment rows start at.
    int rowLength = 0;
    int alignment = 4;
    Failure failure = Failure::None;
    std::string reason;
};

} // namespace Ombrix::detail
