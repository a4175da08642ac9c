#pragma once

#include "support/files/WavFile.hpp"

#include <cstdint>
#include <vector>

namespace OmbrixTest {

/// Stereo 48,000 Hz test signals.
namespace Signals {

/// Pseudo-random samples, different on the two sides, none of them 0: where it starts and
/// that it arrived unchanged both show at once.
[[nodiscard]] Pcm noise(std::size_t frames, std::uint32_t seed = 1);
/// `value` on both sides, every frame.
[[nodiscard]] Pcm constant(std::size_t frames, std::int16_t value);
/// A sine of `amplitude` around `offset`, left and right a quarter period apart.
[[nodiscard]] Pcm sine(std::size_t frames, double hertz, double amplitude, double offset = 0);

/// Sum of squares of one side (0 left, 1 right) of interleaved stereo samples.
[[nodiscard]] double energy(const std::vector<std::int16_t>& samples, int side);

/// Each side averaged over `width` frames: a low-pass filter, so that what lies near the top of
/// the band, where resamplers differ most, weighs little in a comparison.
[[nodiscard]] std::vector<std::int16_t> smoothed(const std::vector<std::int16_t>& samples,
                                                 int width);

/// The highest normalised cross-correlation of `reference` with `signal` from frame 0 to frame
/// `maxShift` of `signal` on, both sides together: 1 for the same shape.
[[nodiscard]] double bestCorrelation(const std::vector<std::int16_t>& reference,
                                     const std::vector<std::int16_t>& signal, int maxShift);

} // namespace Signals
} // namespace OmbrixTest
