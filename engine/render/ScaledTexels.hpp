#pragma once

#include <cstdint>
#include <vector>

namespace Ombrix::detail {

/// Resamples `width` x `rows` texels of `channels` bytes each, rows top first and tightly
/// packed, to `toWidth` x `toRows`: bilinear when enlarging; when shrinking, each target texel
/// averages the texels it covers, by how much it covers them. Texels with alpha must be
/// premultiplied, so that transparent texels lend no colour to their neighbours. All extents
/// at least 1.
[[nodiscard]] std::vector<std::uint8_t> scaleTexels(const std::uint8_t* texels, int width, int rows,
                                                    int channels, int toWidth, int toRows);

} // namespace Ombrix::detail
