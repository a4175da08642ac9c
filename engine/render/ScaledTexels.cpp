/*
 * Resamples a packed texel image separably. tapsFor() computes, for each target column and then
 * for each target row, the run of source texels it reads and their weights, normalised to sum to
 * 1. scaleTexels() first scales every source row horizontally into a float buffer of rows x
 * toWidth. It then blends rows of that buffer vertically, rounding and clamping each channel once
 * to a byte.
 */
#include "engine/render/ScaledTexels.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Ombrix::detail {
namespace {

// The source texels one target texel reads along one axis, and how much of each.
struct Taps {
    // Index of the first source texel read; weights[i] applies to texel first + i.
    int first = 0;
    std::vector<float> weights;
};

// ratio is the number of source texels per target texel. Shrinking 5 to 2 gives 2.5: target 0
// spans [0, 2.5) and reads texels 0, 1 and 2 with weights 1, 1 and 0.5, normalised to 0.4, 0.4 and
// 0.2. Target 1 spans [2.5, 5) and reads texels 2, 3 and 4 with weights 0.5, 1 and 1.
std::vector<Taps> tapsFor(int from, int to) {
    const double ratio = static_cast<double>(from) / to;
    std::vector<Taps> all(static_cast<std::size_t>(to));
    for (int target = 0; target < to; ++target) {
        Taps& taps = all[static_cast<std::size_t>(target)];
        double sum = 0.0;
        if (ratio > 1.0) {
            // Shrinking: each source texel by how much of it the target texel covers.
            const double low = target * ratio;
            const double high = low + ratio;
            taps.first = static_cast<int>(std::floor(low));
            // Keeps the last target from reading past the row when rounding puts high a little
            // above from.
            const int last = std::min(from - 1, static_cast<int>(std::ceil(high)) - 1);
            for (int source = taps.first; source <= last; ++source) {
                const double weight =
                    std::min(high, source + 1.0) - std::max(low, static_cast<double>(source));
                taps.weights.push_back(static_cast<float>(std::max(0.0, weight)));
                sum += std::max(0.0, weight);
            }
        } else {
            // Enlarging: the two nearest texels, bilinearly.
            const double centre = std::max(0.0, (target + 0.5) * ratio - 0.5);
            // Enlarging 2 to 4 gives ratio 0.5. Target 1 has centre 0.25 and reads texels 0 and 1
            // with weights 0.75 and 0.25. Target 3 has centre 1.25 and first 1; texel 2 does not
            // exist, so it keeps a single weight of 0.75, which normalises to 1.
            taps.first = std::min(from - 1, static_cast<int>(std::floor(centre)));
            const double next = centre - taps.first;
            taps.weights.push_back(static_cast<float>(1.0 - next));
            sum = 1.0 - next;
            if (taps.first + 1 < from) {
                taps.weights.push_back(static_cast<float>(next));
                sum += next;
            }
        }
        // Never 0: a target texel always covers part of a source texel, or lies nearest one.
        for (float& weight : taps.weights) {
            weight = static_cast<float>(weight / sum);
        }
    }
    return all;
}

} // namespace

std::vector<std::uint8_t> scaleTexels(const std::uint8_t* texels, int width, int rows, int channels,
                                      int toWidth, int toRows) {
    const auto across = static_cast<std::size_t>(channels);
    const std::vector<Taps> columns = tapsFor(width, toWidth);
    // Floats keep the horizontal pass unrounded, so each channel is rounded only once, in the
    // vertical pass.
    std::vector<float> wide(static_cast<std::size_t>(rows) * toWidth * across, 0.0f);
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* source = texels + static_cast<std::size_t>(row) * width * across;
        float* target = wide.data() + static_cast<std::size_t>(row) * toWidth * across;
        for (int column = 0; column < toWidth; ++column) {
            const Taps& taps = columns[static_cast<std::size_t>(column)];
            for (std::size_t tap = 0; tap < taps.weights.size(); ++tap) {
                const std::uint8_t* texel =
                    source + (static_cast<std::size_t>(taps.first) + tap) * across;
                for (std::size_t channel = 0; channel < across; ++channel) {
                    target[static_cast<std::size_t>(column) * across + channel] +=
                        taps.weights[tap] * static_cast<float>(texel[channel]);
                }
            }
        }
    }
    // These taps index rows of wide, which already has toWidth columns, not rows of the source.
    const std::vector<Taps> lines = tapsFor(rows, toRows);
    const std::size_t rowFloats = static_cast<std::size_t>(toWidth) * across;
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(toRows) * rowFloats);
    for (int row = 0; row < toRows; ++row) {
        const Taps& taps = lines[static_cast<std::size_t>(row)];
        for (std::size_t i = 0; i < rowFloats; ++i) {
            float value = 0.0f;
            for (std::size_t tap = 0; tap < taps.weights.size(); ++tap) {
                value += taps.weights[tap] *
                         wide[(static_cast<std::size_t>(taps.first) + tap) * rowFloats + i];
            }
            scaled[static_cast<std::size_t>(row) * rowFloats + i] =
                static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return scaled;
}

} // namespace Ombrix::detail
