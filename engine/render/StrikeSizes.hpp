#pragma once

#include <string>

struct FT_FaceRec_;

namespace Ombrix::detail {

/// The pixel height FreeType matches against the strikes of a bitmap font for `points` at
/// 96 dpi: the 26.6 height rounded to whole pixels.
[[nodiscard]] long requestedPixels(int points);

/// "10 px (7.5 pt), 12 px (9 pt)": the strikes of a bitmap font, which FreeType takes only at
/// their own pixel height.
[[nodiscard]] std::string strikeSizes(FT_FaceRec_* face);

} // namespace Ombrix::detail
