#include "engine/render/Utf8.hpp"

#include <cstddef>

namespace Ombrix::detail {
namespace {

constexpr char32_t replacement = 0xFFFD;

struct Lead {
    int continuations;
    char32_t bits;
    // The range the first continuation byte must fall in: it rules out overlong forms,
    // surrogates and values past U+10FFFF.
    unsigned char low;
    unsigned char high;
};

// Nothing for bytes that cannot start a sequence.
bool lead(unsigned char byte, Lead& out) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        out = {1, byte & 0x1Fu, 0x80, 0xBF};
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        out = {2, byte & 0x0Fu, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
               static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        out = {3, byte & 0x07u, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
               static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        ++i;
        if (byte < 0x80) {
            codePoints.push_back(byte);
            continue;
        }
        Lead sequence{};
        if (!lead(byte, sequence)) {
            codePoints.push_back(replacement);
            continue;
        }
        char32_t value = sequence.bits;
        int taken = 0;
        while (taken < sequence.continuations && i < text.size()) {
            const auto next = static_cast<unsigned char>(text[i]);
            const unsigned char low = taken == 0 ? sequence.low : 0x80;
            const unsigned char high = taken == 0 ? sequence.high : 0xBF;
            if (next < low || next > high) {
                break;
            }
            value = (value << 6) | (next & 0x3Fu);
            ++taken;
            ++i;
        }
        // A cut sequence is replaced as a whole; the byte that cut it starts afresh.
        codePoints.push_back(taken == sequence.continuations ? value : replacement);
    }
    return codePoints;
}

} // namespace Ombrix::detail
