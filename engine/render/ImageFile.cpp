#include "engine/render/ImageFile.hpp"

#include "engine/core/RegularFile.hpp"
#include "engine/render/AlphaMend.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Ombrix {
namespace {

struct RwOpsCloser {
    void operator()(SDL_RWops* ops) const { SDL_RWclose(ops); }
};

using RwOpsPtr = std::unique_ptr<SDL_RWops, RwOpsCloser>;

SDL_RWops* fileOf(SDL_RWops* ops) {
    return static_cast<SDL_RWops*>(ops->hidden.unknown.data1);
}

// A read past the end fills the rest of the buffer with zeros; the count returned stays true.
// SDL_image's PNG reader ignores short reads and parses whatever its buffer held before, so a
// file cut short before its pixels could keep it looping for ever. Zeros are no valid chunk
// header: it fails at once instead.
size_t SDLCALL readZeroPadded(SDL_RWops* ops, void* buffer, size_t size, size_t count) {
    if (size == 0 || count == 0) {
        return 0;
    }
    count = std::min(count, SIZE_MAX / size);
    const size_t wanted = size * count;
    const size_t got = SDL_RWread(fileOf(ops), buffer, 1, wanted);
    std::memset(static_cast<char*>(buffer) + got, 0, wanted - got);
    return got / size;
}

Sint64 SDLCALL seekFile(SDL_RWops* ops, Sint64 offset, int whence) {
    return SDL_RWseek(fileOf(ops), offset, whence);
}

Sint64 SDLCALL sizeOfFile(SDL_RWops* ops) {
    return SDL_RWsize(fileOf(ops));
}

size_t SDLCALL refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("image files are read-only");
    return 0;
}

int SDLCALL closeFile(SDL_RWops* ops) {
    const int result = SDL_RWclose(fileOf(ops));
    SDL_FreeRW(ops);
    return result;
}

RwOpsPtr openZeroPadded(const std::string& path) {
    RwOpsPtr file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file) {
        return nullptr;
    }
    SDL_RWops* ops = SDL_AllocRW();
    if (ops == nullptr) {
        return nullptr;
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->size = sizeOfFile;
    ops->seek = seekFile;
    ops->read = readZeroPadded;
    ops->write = refuseWrite;
    ops->close = closeFile;
    ops->hidden.unknown.data1 = file.release();
    return RwOpsPtr(ops);
}

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// What the chunks before a PNG's pixels tell.
struct PngHeader {
    // False when a chunk declares more data than the file still holds. Such a file fails to
    // decode anyway, since what lies past the end reads as zeros, but libpng first allocates
    // the declared length, up to 2 GB, to read the chunk: a few kilobytes of damaged file must
    // not cost that.
    bool chunksFit = true;
    // The transparent colour of a 16-bit RGB image, cut to 8 bits as the decoder cuts the
    // samples: it keeps the high bytes, while SDL_image makes the key of the low ones.
    std::optional<SDL_Color> wideKey;
};

// Reads the chunks before the pixels of a PNG; other files give the default. The file is left
// at its start.
PngHeader readPngHeader(SDL_RWops* file) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Sint64 size = SDL_RWsize(file);
    std::uint8_t header[8] = {};
    PngHeader png;
    bool wideRgb = false;
    if (SDL_RWread(file, header, sizeof header, 1) == 1 &&
        std::memcmp(header, signature, sizeof header) == 0) {
        Sint64 chunk = sizeof header;
        while (png.chunksFit && SDL_RWseek(file, chunk, RW_SEEK_SET) == chunk &&
               SDL_RWread(file, header, sizeof header, 1) == 1 &&
               std::memcmp(header + 4, "IDAT", 4) != 0 && std::memcmp(header + 4, "IEND", 4) != 0) {
            const std::uint32_t length = bigEndian(header);
            const Sint64 dataEnd = chunk + 8 + length;
            png.chunksFit = dataEnd <= size;
            chunk = dataEnd + 4;
            std::uint8_t data[13] = {};
            if (std::memcmp(header + 4, "IHDR", 4) == 0 && length == 13 &&
                SDL_RWread(file, data, 13, 1) == 1) {
                wideRgb = data[8] == 16 && data[9] == 2; // bit depth, colour type
            } else if (std::memcmp(header + 4, "tRNS", 4) == 0 && wideRgb && length == 6 &&
                       SDL_RWread(file, data, 6, 1) == 1) {
                png.wideKey = SDL_Color{data[0], data[2], data[4], 255};
            }
        }
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return png;
}

std::uint64_t littleEndian(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Whether `size` bytes hold `rows` rows of `rowBytes` bytes from `offset`, the last one without
// the padding a decoder may skip.
bool rowsFit(std::uint64_t size, std::uint64_t offset, std::uint64_t rows, std::uint64_t rowBytes,
             std::uint64_t lastRowBytes) {
    if (rows == 0 || rowBytes == 0) {
        return true;
    }
    if (offset > size || lastRowBytes > size - offset) {
        return false;
    }
    return rows - 1 <= (size - offset - lastRowBytes) / rowBytes;
}

// The pixels of a BMP fit in `size` bytes. Run-length coded pixels take less room than they
// describe and are left to the decoder; it reads any other kind as stored rows.
bool bmpPixelsFit(const std::uint8_t* header, std::uint64_t size) {
    constexpr std::uint64_t runLength8 = 1;
    constexpr std::uint64_t runLength4 = 2;
    const std::uint64_t offset = littleEndian(header + 10, 4);
    const std::uint64_t headerSize = littleEndian(header + 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint64_t bits = 0;
    if (headerSize == 12) {
        width = static_cast<std::int64_t>(littleEndian(header + 18, 2));
        height = static_cast<std::int64_t>(littleEndian(header + 20, 2));
        bits = littleEndian(header + 24, 2);
    } else if (headerSize >= 40) {
        const std::uint64_t compression = littleEndian(header + 30, 4);
        if (compression == runLength8 || compression == runLength4) {
            return true;
        }
        width = static_cast<std::int32_t>(littleEndian(header + 18, 4));
        // Negative for rows stored top first.
        height = std::abs(std::int64_t{static_cast<std::int32_t>(littleEndian(header + 22, 4))});
        bits = littleEndian(header + 28, 2);
    }
    if (width <= 0) {
        return true;
    }
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bits;
    return rowsFit(size, offset, static_cast<std::uint64_t>(height), (rowBits + 31) / 32 * 4,
                   (rowBits + 7) / 8);
}

// The pixels of a TGA fit in `size` bytes: stored rows, or for run-length coding (image types 9
// to 11), at the least one packet of a count byte and a pixel for every 128 pixels.
bool tgaPixelsFit(const std::uint8_t* header, std::uint64_t size) {
    const std::uint8_t imageType = header[2];
    const std::uint64_t offset = 18 + std::uint64_t{header[0]};
    const std::uint64_t width = littleEndian(header + 12, 2);
    const std::uint64_t height = littleEndian(header + 14, 2);
    const std::uint64_t pixelBytes = (header[16] + 7U) / 8;
    if (imageType >= 1 && imageType <= 3) {
        return rowsFit(size, offset, height, width * pixelBytes, width * pixelBytes);
    }
    if (imageType >= 9 && imageType <= 11) {
        const std::uint64_t packets = (width * height + 127) / 128;
        return rowsFit(size, offset, packets, 1 + pixelBytes, 1 + pixelBytes);
    }
    return true;
}

// Whether a BMP or TGA file can hold the pixels its header declares. Their decoders allocate and
// clear the whole image before reading a pixel, so a few bytes could cost a gigabyte: SDL's BMP
// reader then fails at the first short row, and SDL_image's TGA reader (used only when the name
// says TGA and no signature tells otherwise) even reports success with what is missing read as
// zeros. A file cut short fails now, before that. The file is left at its start.
bool pixelsFit(SDL_RWops* file, const char* type) {
    const Sint64 size = SDL_RWsize(file);
    // What the file lacks reads as zeros, as the decoders will see it.
    std::uint8_t header[34] = {};
    const size_t got = SDL_RWread(file, header, 1, sizeof header);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    if (size < 0) {
        return true;
    }
    if (got >= 2 && header[0] == 'B' && header[1] == 'M') {
        return bmpPixelsFit(header, static_cast<std::uint64_t>(size));
    }
    if (type != nullptr && SDL_strcasecmp(type, "tga") == 0) {
        return tgaPixelsFit(header, static_cast<std::uint64_t>(size));
    }
    return true;
}

// Whether SDL_image knows the content by its own signature. Its one format without one, TGA,
// is taken only when the type says so, and is tried before every other: a file named .tga must
// be read by what it holds.
bool recognised(SDL_RWops* file) {
    for (const auto is : {IMG_isAVIF, IMG_isCUR, IMG_isICO, IMG_isBMP, IMG_isGIF, IMG_isJPG,
                          IMG_isJXL, IMG_isLBM, IMG_isPCX, IMG_isPNG, IMG_isPNM, IMG_isSVG,
                          IMG_isTIF, IMG_isXCF, IMG_isXPM, IMG_isXV, IMG_isWEBP, IMG_isQOI}) {
        if (is(file) != 0) {
            return true;
        }
    }
    return false;
}

// libjpeg hands a CMYK (or YCCK) JPEG over as stored, four bytes C, M, Y, K a pixel in
// Adobe's inverted form (255 is no ink), and SDL_image puts them in a 32-bit surface as if
// they were B, G, R, A. A pixel's red is then C * K / 255, and so on.
ImageFile::SurfacePtr rgbFromInvertedCmyk(const SDL_Surface& cmyk) {
    ImageFile::SurfacePtr rgb(
        SDL_CreateRGBSurfaceWithFormat(0, cmyk.w, cmyk.h, 24, SDL_PIXELFORMAT_RGB24));
    if (!rgb) {
        return nullptr;
    }
    for (int y = 0; y < cmyk.h; ++y) {
        const auto* in =
            static_cast<const std::uint8_t*>(cmyk.pixels) + std::ptrdiff_t{y} * cmyk.pitch;
        auto* out = static_cast<std::uint8_t*>(rgb->pixels) + std::ptrdiff_t{y} * rgb->pitch;
        for (int x = 0; x < cmyk.w; ++x, in += 4, out += 3) {
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = static_cast<std::uint8_t>((in[channel] * in[3] + 127) / 255);
            }
        }
    }
    return rgb;
}

} // namespace

ImageFile::SurfacePtr ImageFile::decode(const std::string& path) {
    // Opening a named pipe waits for a writer; reading a device may never end.
    if (!detail::regularFileSize(path)) {
        SDL_SetError("%s", detail::notRegularFile(path).c_str());
        return nullptr;
    }
    RwOpsPtr file = openZeroPadded(path);
    if (!file) {
        return nullptr;
    }
    const PngHeader png = readPngHeader(file.get());
    if (!png.chunksFit) {
        SDL_SetError("the PNG file is cut short");
        return nullptr;
    }
    const auto dot = path.rfind('.');
    const char* type =
        dot == std::string::npos || recognised(file.get()) ? nullptr : path.c_str() + dot + 1;
    if (!pixelsFit(file.get(), type)) {
        SDL_SetError("the image file is cut short");
        return nullptr;
    }
    const bool jpeg = IMG_isJPG(file.get()) != 0;
    const detail::AlphaMend alpha(file.get());
    SurfacePtr surface(IMG_LoadTyped_RW(file.get(), 0, type));
    if (!surface) {
        return nullptr;
    }
    alpha.apply(file.get(), *surface);
    // SDL_image "decodes" a bare GIMP XCF signature as a 0 x 0 image.
    if (surface->w == 0 || surface->h == 0) {
        SDL_SetError("the image has no pixels");
        return nullptr;
    }
    // Its JPEG reader gives a 32-bit surface for CMYK images only.
    if (jpeg && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return rgbFromInvertedCmyk(*surface);
    }
    if (png.wideKey && SDL_HasColorKey(surface.get())) {
        SDL_SetColorKey(
            surface.get(), SDL_TRUE,
            SDL_MapRGB(surface->format, png.wideKey->r, png.wideKey->g, png.wideKey->b));
    }
    return surface;
}

} // namespace Ombrix
