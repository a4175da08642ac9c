/*
 * Tells an audio file's format by reading at most its first 1084 bytes and matching known
 * signatures at fixed offsets, then rewinds the file for the decoders. Formats the engine does not
 * play are refused with one logged reason, chosen case by case so that a known but unsupported
 * kind is named.
 */
#include "engine/audio/AudioFormat.hpp"

#include "engine/log/LoadFailure.hpp"

#include <array>
#include <cctype>
#include <cstddef>

namespace Ombrix::detail {
namespace {

// Enough for the signature of a Protracker module, at byte 1080.
constexpr std::size_t headerSize = 1084;

// Holds the bytes actually read; has() compares only within size, so a short file simply matches
// nothing that lies past its end.
struct Header {
    std::array<Uint8, headerSize> bytes{};
    std::size_t size = 0;

    [[nodiscard]] bool has(std::size_t at, const char* text) const {
        const std::size_t length = SDL_strlen(text);
        return at + length <= size && SDL_memcmp(bytes.data() + at, text, length) == 0;
    }
};

bool digit(Uint8 c) {
    return std::isdigit(c) != 0;
}

// The four bytes after the 31 sample headers and the order list of a Protracker module and
// the trackers that kept its layout.
bool isModSignature(const Header& h) {
    // A file shorter than the full header cannot carry the signature at byte 1080.
    if (h.size < headerSize) {
        return false;
    }
    for (const char* known : {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "OKTA", "CD81"}) {
        if (h.has(1080, known)) {
            return true;
        }
    }
    const Uint8* s = h.bytes.data() + 1080;
    // Counted channels, such as "6CHN" with one digit, or "16CH" and "16CN" with two.
    return (digit(s[0]) && h.has(1081, "CHN")) ||
           (digit(s[0]) && digit(s[1]) && (h.has(1082, "CH") || h.has(1082, "CN")));
}

bool isModule(const Header& h) {
    return h.has(0, "Extended Module: ") || h.has(0, "IMPM") || h.has(44, "SCRM") ||
           h.has(20, "!Scream!") || h.has(20, "BMOD2STM") || h.has(20, "WUZAMOD!") ||
           isModSignature(h);
}

} // namespace

std::optional<AudioFormat> audioFormatOf(const std::string& kind, const std::string& path,
                                         SDL_RWops* file) {
    Header h;
    // With an item size of 1 the count read is the byte count; an empty or unreadable file gives 0
    // and ends in the unrecognised refusal.
    h.size = SDL_RWread(file, h.bytes.data(), 1, headerSize);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    std::string refusal;
    if (h.has(0, "RIFF") && h.has(8, "WAVE")) {
        return AudioFormat::Wav;
    }
    if (h.has(0, "FORM") && h.has(8, "AIFF")) {
        return AudioFormat::Aiff;
    }
    if (h.has(0, "OggS")) {
        if (h.has(28, "OpusHead")) {
            return AudioFormat::Opus;
        }
        if (h.has(28, "\x01vorbis")) {
            return AudioFormat::Vorbis;
        }
        // An Ogg container holding another codec is named as such rather than reported as
        // unrecognised.
        refusal = "An Ogg file of neither Vorbis nor Opus audio is not supported";
    } else if (h.has(0, "fLaC")) {
        return AudioFormat::Flac;
    } else if (h.has(0, "MThd")) {
        return AudioFormat::Midi;
    } else if (h.has(0, "ID3") ||
               (h.size >= 2 && h.bytes[0] == 0xFF && (h.bytes[1] & 0xE6) == 0xE2)) {
        return AudioFormat::Mp3;
    } else if (isModule(h)) {
        return AudioFormat::Module;
    } else if (h.has(0, "FORM") && h.has(8, "AIFC")) {
        refusal = "AIFF-C is not supported (plain AIFF is)";
    } else if (h.has(0, "Creative Voice File")) {
        refusal = "Creative Voice (VOC) files are not supported";
    } else {
        refusal = "Unrecognised audio format (not WAV, AIFF, Ogg Vorbis, Opus, FLAC, MP3, a "
                  "MOD, XM, S3M, IT or STM module, or MIDI)";
    }
    logLoadFailure(kind, path, refusal);
    return std::nullopt;
}

bool isMusicOnly(AudioFormat format) {
    return format == AudioFormat::Module || format == AudioFormat::Midi;
}

} // namespace Ombrix::detail
