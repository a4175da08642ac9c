/*
 * Saves a surface as a PNG by having SDL_image encode it into a growing byte vector behind a
 * hand-built SDL_RWops, then writing those bytes to the path with one checked write and a checked
 * close. The stream's callbacks reach the vector through hidden.unknown.data1, which encode()
 * points at a local Encoded for the encoder's run. savePng() notes whether the path existed before
 * writing and removes the file after a failure only when it did not, so a failed write does not
 * delete a file that was there before.
 */
#include "engine/render/PngFile.hpp"

#include "engine/core/RegularFile.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace Ombrix::detail {
namespace {

// SDL_image's PNG writer gives no sign of a write that failed; into memory none fails.
struct Encoded {
    std::vector<std::uint8_t> bytes;
    // The write position; a seek may put it past the end of bytes, and the next write then fills
    // the gap with zeros by resizing.
    std::size_t at = 0;
};

Encoded& encodedOf(SDL_RWops* ops) {
    return *static_cast<Encoded*>(ops->hidden.unknown.data1);
}

Sint64 SDLCALL encodedSize(SDL_RWops* ops) {
    return static_cast<Sint64>(encodedOf(ops).bytes.size());
}

// The offset counts from the start, the position or the end by whence: at 10 with RW_SEEK_CUR and
// -4 gives 6. Only a result below zero is refused, returning SDL_SetError's -1.
Sint64 SDLCALL seekEncoded(SDL_RWops* ops, Sint64 offset, int whence) {
    Encoded& encoded = encodedOf(ops);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = static_cast<Sint64>(encoded.at);
    } else if (whence == RW_SEEK_END) {
        base = static_cast<Sint64>(encoded.bytes.size());
    }
    if (base + offset < 0) {
        return SDL_SetError("seek before the start");
    }
    encoded.at = static_cast<std::size_t>(base + offset);
    return base + offset;
}

size_t SDLCALL readNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t SDLCALL writeEncoded(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    if (size == 0 || count == 0) {
        return 0;
    }
    Encoded& encoded = encodedOf(ops);
    const std::size_t length = size * count;
    if (encoded.bytes.size() < encoded.at + length) {
        encoded.bytes.resize(encoded.at + length);
    }
    const auto* first = static_cast<const std::uint8_t*>(data);
    std::copy(first, first + length,
              encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.at));
    encoded.at += length;
    return count;
}

int SDLCALL closeEncoded(SDL_RWops* ops) {
    SDL_FreeRW(ops);
    return 0;
}

std::optional<std::vector<std::uint8_t>> encode(SDL_Surface* surface) {
    SDL_RWops* ops = SDL_AllocRW();
    if (ops == nullptr) {
        return std::nullopt;
    }
    Encoded encoded;
    ops->size = encodedSize;
    ops->seek = seekEncoded;
    ops->read = readNothing;
    ops->write = writeEncoded;
    ops->close = closeEncoded;
    ops->hidden.unknown.data1 = &encoded;
    // The 1 hands the stream to the encoder to close, which reaches closeEncoded and frees it;
    // encoded, a local, outlives that.
    if (IMG_SavePNG_RW(surface, ops, 1) != 0) {
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

std::string writeFailure() {
    const std::string reason = SDL_GetError();
    return reason.empty() ? "the file could not be written" : reason;
}

std::optional<std::string> write(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    // Cleared first so that writeFailure() reports an error of this write and not one left by
    // earlier calls, giving its own text when SDL set none.
    SDL_ClearError();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (file == nullptr) {
        return writeFailure();
    }
    std::optional<std::string> failure;
    if (SDL_RWwrite(file, bytes.data(), 1, bytes.size()) != bytes.size()) {
        failure = writeFailure();
    }
    // The close writes what is still buffered: it fails as a write does.
    if (SDL_RWclose(file) != 0 && !failure) {
        failure = writeFailure();
    }
    return failure;
}

} // namespace

std::optional<std::string> savePng(SDL_Surface* surface, const std::string& path) {
    if (auto refused = notWritableFile(path)) {
        return refused;
    }
    const auto bytes = encode(surface);
    if (!bytes) {
        return std::string("cannot encode it: ") + SDL_GetError();
    }
    // Checked before write() creates the file; symlink_status counts even a dangling link as
    // present, so it is not removed.
    const bool existed = exists(path);
    auto failure = write(*bytes, path);
    if (failure && !existed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return failure;
}

} // namespace Ombrix::detail
