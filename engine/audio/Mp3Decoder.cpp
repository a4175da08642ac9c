/*
 * Decodes MPEG audio to 16-bit samples through an mpg123 handle that reads the engine's SDL file
 * by the onRead and onSeek callbacks, with the decoder itself as their `self`. open() fixes the
 * output format from the first frame, scans the whole file for its exact length and rewinds, so
 * frames() is known before the first read(). read() then fills whole frames until the count or the
 * end, and seek() moves by frame and clears the end flag.
 */
#include "engine/audio/Mp3Decoder.hpp"

#include <cstdio>

namespace Ombrix::detail {
namespace {

// The `self` that mpg123 hands the callbacks is the Mp3Decoder given to mpg123_open_handle.
Mp3Decoder* of(void* self) {
    return static_cast<Mp3Decoder*>(self);
}

std::string mpg123Failure(mpg123_handle* handle, const char* what) {
    return std::string(what) + " (" + mpg123_strerror(handle) + ")";
}

} // namespace

Mp3Decoder::Mp3Decoder(RwOpsPtr file) : file(std::move(file)) {}

// Only a handle that mpg123_new made is closed and deleted; this also runs on each failed open(),
// as its unique_ptr lets go.
Mp3Decoder::~Mp3Decoder() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(RwOpsPtr file, std::string& failure) {
    std::unique_ptr<Mp3Decoder> mp3(new Mp3Decoder(std::move(file)));
    int error = MPG123_OK;
    mp3->handle = mpg123_new(nullptr, &error);
    if (mp3->handle == nullptr) {
        failure =
            std::string("Unable to start the MP3 decoder (") + mpg123_plain_strerror(error) + ")";
        return nullptr;
    }
    mpg123_handle* handle = mp3->handle;
    // Quiet: its complaints go to stderr, the engine's to its log.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // 16-bit samples at whatever rate the file has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // No cleanup callback is given, so the file stays owned by `file` and closes with the decoder.
    if (mpg123_replace_reader_handle(handle, onRead, onSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, mp3.get()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        failure = mpg123Failure(handle, "The MP3 data is damaged or not MPEG audio");
        return nullptr;
    }
    // Later frames at another rate or with other channels are converted to the first's.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
    // The exact length, with the encoder's delay and padding cut, needs every frame seen.
    if (mpg123_scan(handle) != MPG123_OK || mpg123_seek(handle, 0, SEEK_SET) < 0) {
        failure = mpg123Failure(handle, "The MP3 data is damaged");
        return nullptr;
    }
    // mpg123_length counts samples per channel, so this is the frame count at the file's rate.
    const off_t length = mpg123_length(handle);
    if (length <= 0) {
        failure = "It decodes to no sound at all";
        return nullptr;
    }
    mp3->sampleRate = static_cast<int>(rate);
    mp3->channelCount = channels;
    mp3->frameCount = static_cast<std::uint64_t>(length);
    return mp3;
}

std::size_t Mp3Decoder::read(std::int16_t* out, std::size_t count) {
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channelCount);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t done = 0;
    // Loops because one mpg123_read may give less than asked. MPG123_NEW_FORMAT with nothing read
    // goes round again; any other empty result ends the stream, and a result other than OK is kept
    // as the first damage found. For stereo, frameBytes is 4, so 1024 frames ask for 4096 bytes.
    while (!atEnd && done < count * frameBytes) {
        std::size_t got = 0;
        const int result = mpg123_read(handle, bytes + done, count * frameBytes - done, &got);
        done += got;
        if (result == MPG123_DONE) {
            atEnd = true;
        } else if (got == 0 && result != MPG123_NEW_FORMAT) {
            atEnd = true;
            if (result != MPG123_OK && damage.empty()) {
                damage = mpg123Failure(handle, "The MP3 data is damaged");
            }
        }
    }
    // Bytes of a partial last frame are dropped: 4099 stereo bytes give 1024 frames.
    return done / frameBytes;
}

bool Mp3Decoder::seek(std::uint64_t frame) {
    // Cleared first so that reads resume after a seek back from the end; the offset is in samples
    // per channel, that is, frames.
    atEnd = false;
    return mpg123_seek(handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

mpg123_ssize_t Mp3Decoder::onRead(void* self, void* buffer, std::size_t bytes) {
    return static_cast<mpg123_ssize_t>(SDL_RWread(of(self)->file.get(), buffer, 1, bytes));
}

off_t Mp3Decoder::onSeek(void* self, off_t offset, int whence) {
    // Any whence other than SEEK_CUR or SEEK_END is taken as SEEK_SET.
    const int from = whence == SEEK_CUR   ? RW_SEEK_CUR
                     : whence == SEEK_END ? RW_SEEK_END
                                          : RW_SEEK_SET;
    return static_cast<off_t>(SDL_RWseek(of(self)->file.get(), offset, from));
}

} // namespace Ombrix::detail
