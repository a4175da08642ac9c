/*
 * Writes RGBA pixels as a PNG. encode() wraps the caller's pixels in a surface over the same
 * memory and has SDL_image append its output to a byte vector through appendWrite.
 * PngWriter::write() then checks the size and the path, writes the bytes in one call, and checks
 * that write and the close together, removing the file when either fails.
 */
#include "engine/render/PngWriter.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace Ombrix::detail {
namespace {

// SDL has no growing memory stream: this one appends whatever the encoder writes, and cannot
// seek or tell its size.
Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}

Sint64 noSize(SDL_RWops*) {
    return -1;
}

size_t appendWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size * count);
    return count;
}

int closeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

bool encode(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& bytes,
            std::string& reason) {
    // The encoder only reads the pixels.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                           width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    // No stream is allocated when the surface could not be made; both failures then report SDL's
    // error.
    SDL_RWops* stream = surface ? SDL_AllocRW() : nullptr;
    if (!stream) {
        reason = SDL_GetError();
        return false;
    }
    stream->size = noSize;
    stream->seek = noSeek;
    stream->write = appendWrite;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &bytes;
    // Cleared so that the reason taken on failure is the encoder's.
    SDL_ClearError();
    if (IMG_SavePNG_RW(surface.get(), stream, 1) != 0) {
        reason = SDL_GetError();
        return false;
    }
    return true;
}

std::string writeFailure(const std::string& path) {
    std::error_code ignored;
    // Removes the path whatever it held before, and gives a fixed reason rather than SDL's error.
    std::filesystem::remove(std::filesystem::u8path(path), ignored);
    return "the file could not be written whole (a full disk?)";
}

} // namespace

bool PngWriter::write(const std::string& path, const std::uint8_t* rgba, int width, int height,
                      std::string& reason) {
    if (width < 1 || height < 1) {
        reason = "it is empty";
        return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    // A path that does not exist passes; only an existing entry that is not a regular file is
    // refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!encode(rgba, width, height, bytes, reason)) {
        return false;
    }
    std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> file(SDL_RWFromFile(path.c_str(), "wb"),
                                                            &SDL_RWclose);
    if (!file) {
        reason = SDL_GetError();
        return false;
    }
    const bool whole = SDL_RWwrite(file.get(), bytes.data(), 1, bytes.size()) == bytes.size();
    // release() hands the stream to SDL_RWclose here so that the unique_ptr does not close it
    // again; the close flushes buffered bytes, so its result counts toward success.
    const bool closed = SDL_RWclose(file.release()) == 0;
    if (!whole || !closed) {
        reason = writeFailure(path);
        return false;
    }
    return true;
}

} // namespace Ombrix::detail
