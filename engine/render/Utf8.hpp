#pragma once

#include <string_view>
#include <vector>

namespace Ombrix::detail {

/// The code points of UTF-8 text. Each maximal ill-formed subsequence (a stray continuation
/// byte, a cut sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one
/// U+FFFD and decoding goes on after it, as Unicode recommends.
[[nodiscard]] std::vector<char32_t> decodeUtf8(std::string_view text);

} // namespace Ombrix::detail
