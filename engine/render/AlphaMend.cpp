/*
 * Reads a file's own headers to find two cases where SDL_image's decoded alpha differs from what
 * the file declares, then repairs the decoded surface in place. The constructor runs both header
 * readers, and each one seeks the file back to offset 0, so the decoder can read from the start
 * afterwards. apply() later takes the same file and the decoded surface. It reads an icon's pixel
 * bytes again to copy their alpha, and divides a TIFF's colour channels back by alpha.
 */
#include "engine/render/AlphaMend.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Ombrix::detail {
namespace {

// Builds the value most significant byte first: big-endian takes bytes in order, little-endian
// from the last one back. For example, little-endian 0x34 0x12 gives 0x12, then 0x1234.
std::uint32_t readUnsigned(const std::uint8_t* bytes, int count, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[bigEndian ? i : count - 1 - i];
    }
    return value;
}

std::uint32_t le16(const std::uint8_t* bytes) {
    return readUnsigned(bytes, 2, false);
}

std::uint32_t le32(const std::uint8_t* bytes) {
    return readUnsigned(bytes, 4, false);
}

// The straight value of a channel premultiplied by `alpha` (1-255).
Uint8 straight(Uint8 premultiplied, Uint8 alpha) {
    // Adding alpha/2 rounds to the nearest value, and the min caps channels that exceed their
    // alpha. For example, 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    return static_cast<Uint8>(std::min(255, (premultiplied * 255 + alpha / 2) / alpha));
}

} // namespace

// The readers run in member order, icon first; the TIFF reader relies on the icon reader having
// rewound the file.
AlphaMend::AlphaMend(SDL_RWops* file)
    : icon(readIconHeader(file)), unassociatedAlpha(readUnassociatedAlpha(file)) {}

void AlphaMend::apply(SDL_RWops* file, SDL_Surface& surface) const {
    if (icon) {
        restoreIconAlpha(file, surface);
    }
    if (unassociatedAlpha) {
        unpremultiply(surface);
    }
}

// The image SDL_image takes is the first entry of the most colours (0 counting as 256).
std::optional<AlphaMend::IconPixels> AlphaMend::readIconHeader(SDL_RWops* file) {
    std::optional<IconPixels> found;
    std::uint8_t header[6] = {};
    // The ICO header has reserved word 0, type 1 (icon) or 2 (cursor), then the entry count; a
    // short read or any other value leaves count at 0, so nothing is found.
    const bool iconOrCursor = SDL_RWread(file, header, sizeof header, 1) == 1 &&
                              le16(header) == 0 && (le16(header + 2) == 1 || le16(header + 2) == 2);
    const std::uint32_t count = iconOrCursor ? le16(header + 4) : 0;
    int most = 0;
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t entry[16] = {};
        if (SDL_RWread(file, entry, sizeof entry, 1) != 1) {
            break;
        }
        const int colours = entry[2] == 0 ? 256 : entry[2];
        // A strict comparison lets the first entry win a tie. For entries of 16, 0 and 0 colours,
        // the second (256) is taken and the third does not replace it.
        if (colours > most) {
            most = colours;
            offset = le32(entry + 12);
        }
    }
    std::uint8_t info[40] = {};
    // Only a BITMAPINFOHEADER (40 bytes) with 32 bits per pixel and no compression qualifies.
    if (count > 0 && SDL_RWseek(file, offset, RW_SEEK_SET) == offset &&
        SDL_RWread(file, info, sizeof info, 1) == 1 && le32(info) == sizeof info &&
        le16(info + 14) == 32 && le32(info + 16) == 0) {
        const auto width = static_cast<std::int32_t>(le32(info + 4));
        // The height counts the AND mask's rows too.
        const auto height = static_cast<std::int32_t>(le32(info + 8)) >> 1;
        if (width > 0 && height > 0) {
            // A 32-bit image has no palette, so its pixels start right after the 40-byte header.
            found = IconPixels{Sint64{offset} + Sint64{sizeof info}, width, height};
        }
    }
    // The file is rewound on every path, found or not.
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return found;
}

// Tags of the first image: PhotometricInterpretation 2 (RGB) and ExtraSamples whose first value
// is 2 (unassociated alpha), both SHORT values held in their entries.
bool AlphaMend::readUnassociatedAlpha(SDL_RWops* file) {
    constexpr std::uint32_t photometricTag = 262;
    constexpr std::uint32_t extraSamplesTag = 338;
    constexpr std::uint32_t shortType = 3;
    std::uint8_t header[8] = {};
    // "II" marks a little-endian TIFF and "MM" a big-endian one; for other files the byte order
    // read below goes unused, because entries stays 0.
    const bool tiff =
        SDL_RWread(file, header, sizeof header, 1) == 1 &&
        (std::memcmp(header, "II*\0", 4) == 0 || std::memcmp(header, "MM\0*", 4) == 0);
    const bool bigEndian = header[0] == 'M';
    const Sint64 directory = readUnsigned(header + 4, 4, bigEndian);
    std::uint8_t count[2] = {};
    const std::uint32_t entries = tiff && SDL_RWseek(file, directory, RW_SEEK_SET) == directory &&
                                          SDL_RWread(file, count, sizeof count, 1) == 1
                                      ? readUnsigned(count, 2, bigEndian)
                                      : 0;
    bool rgb = false;
    bool unassociated = false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t entry[12] = {};
        if (SDL_RWread(file, entry, sizeof entry, 1) != 1) {
            break;
        }
        const std::uint32_t tag = readUnsigned(entry, 2, bigEndian);
        const std::uint32_t values = readUnsigned(entry + 4, 4, bigEndian);
        // A SHORT with one or two values fits in the entry's own 4-byte value field, so its first
        // value sits at byte 8. Other entries are skipped.
        if (readUnsigned(entry + 2, 2, bigEndian) != shortType || values < 1 || values > 2) {
            continue;
        }
        const std::uint32_t first = readUnsigned(entry + 8, 2, bigEndian);
        // The flags accumulate, so the order of the tags in the directory does not matter.
        rgb = rgb || (tag == photometricTag && first == 2);
        unassociated = unassociated || (tag == extraSamplesTag && first == 2);
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return rgb && unassociated;
}

// Windows takes a 32-bit image's own alpha and uses the mask only when that alpha is 0
// throughout, as in icons made before alpha existed.
void AlphaMend::restoreIconAlpha(SDL_RWops* file, SDL_Surface& surface) const {
    // Rows are written as 32-bit words with alpha in the top byte, so any other size or format is
    // left alone.
    if (surface.w != icon->width || surface.h != icon->height ||
        surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
        return;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(icon->width) * 4);
    bool ownAlpha = false;
    SDL_RWseek(file, icon->offset, RW_SEEK_SET);
    // The first pass stops at the first nonzero alpha byte. If none is found, the decoder's
    // mask-derived alpha stands.
    for (int y = 0; y < icon->height && !ownAlpha; ++y) {
        SDL_RWread(file, row.data(), 1, row.size());
        for (std::size_t alpha = 3; alpha < row.size() && !ownAlpha; alpha += 4) {
            ownAlpha = row[alpha] != 0;
        }
    }
    if (!ownAlpha) {
        return;
    }
    SDL_RWseek(file, icon->offset, RW_SEEK_SET);
    // File rows run bottom first, so the first row read lands on the surface's last row.
    for (int y = icon->height - 1; y >= 0; --y) {
        SDL_RWread(file, row.data(), 1, row.size());
        auto* pixels = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 std::ptrdiff_t{y} * surface.pitch);
        for (int x = 0; x < icon->width; ++x) {
            // RGB is kept and the file's alpha byte (the fourth of B, G, R, A) goes into the top
            // byte.
            pixels[x] = (pixels[x] & 0x00FFFFFFU) | Uint32{row[std::size_t(x) * 4 + 3]} << 24;
        }
    }
}

void AlphaMend::unpremultiply(SDL_Surface& surface) {
    const SDL_PixelFormat* format = surface.format;
    if (format->BytesPerPixel != 4 || format->Amask == 0) {
        return;
    }
    for (int y = 0; y < surface.h; ++y) {
        auto* pixels = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 std::ptrdiff_t{y} * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            Uint8 red = 0;
            Uint8 green = 0;
            Uint8 blue = 0;
            Uint8 alpha = 0;
            SDL_GetRGBA(pixels[x], format, &red, &green, &blue, &alpha);
            // Alpha 0 would divide by zero, and alpha 255 leaves the channels unchanged.
            if (alpha != 0 && alpha != 255) {
                pixels[x] = SDL_MapRGBA(format, straight(red, alpha), straight(green, alpha),
                                        straight(blue, alpha), alpha);
            }
        }
    }
}

} // namespace Ombrix::detail
