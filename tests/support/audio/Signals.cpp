/*
 * Makes the stereo test signals as interleaved samples, left then right for each frame, and
 * measures signals read back. The generators fill `samples` alone and leave the rest of Pcm as it
 * defaults. energy, smoothed and bestCorrelation take raw interleaved vectors. bestCorrelation
 * scores each shift through correlationAt and computes the reference's total energy once for all
 * of them.
 */
#include "support/audio/Signals.hpp"

#include <algorithm>
#include <cmath>

namespace OmbrixTest::Signals {

Pcm noise(std::size_t frames, std::uint32_t seed) {
    Pcm pcm;
    std::uint32_t state = seed;
    pcm.samples.resize(frames * 2);
    for (std::int16_t& sample : pcm.samples) {
        // A linear congruential step that wraps modulo 2^32; left and right take successive
        // outputs, so the two sides differ.
        state = state * 1664525U + 1013904223U;
        // The top 16 bits, whose period is longer than that of the low bits.
        sample = static_cast<std::int16_t>(state >> 16);
        // A 0 becomes 1, so no sample is ever silent and the signal's start can be found.
        if (sample == 0) {
            sample = 1;
        }
    }
    return pcm;
}

Pcm constant(std::size_t frames, std::int16_t value) {
    Pcm pcm;
    pcm.samples.assign(frames * 2, value);
    return pcm;
}

Pcm sine(std::size_t frames, double hertz, double amplitude, double offset) {
    constexpr double pi = 3.14159265358979323846;
    Pcm pcm;
    pcm.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Phase comes from the frame index and pcm.rate, so `hertz` holds at whatever rate the Pcm
        // carries.
        const double phase = 2.0 * pi * hertz * static_cast<double>(i) / pcm.rate;
        pcm.samples[2 * i] =
            static_cast<std::int16_t>(std::lround(offset + amplitude * std::sin(phase)));
        // The cosine on the right puts it a quarter period ahead of the left.
        pcm.samples[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(offset + amplitude * std::cos(phase)));
    }
    return pcm;
}

double energy(const std::vector<std::int16_t>& samples, int side) {
    double sum = 0.0;
    // Starting at `side` and stepping 2 visits one channel: for {3, 4, 5, 6}, side 0 sums 9 + 25 =
    // 34.
    for (std::size_t i = static_cast<std::size_t>(side); i < samples.size(); i += 2) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return sum;
}

std::vector<std::int16_t> smoothed(const std::vector<std::int16_t>& samples, int width) {
    std::vector<std::int16_t> out(samples.size());
    const auto frames = static_cast<std::ptrdiff_t>(samples.size() / 2);
    for (int side = 0; side < 2; ++side) {
        long sum = 0;
        // A running sum of the last `width` frames on each side; `width` must be above 0.
        for (std::ptrdiff_t i = 0; i < frames; ++i) {
            sum += samples[static_cast<std::size_t>(2 * i + side)];
            if (i >= width) {
                sum -= samples[static_cast<std::size_t>(2 * (i - width) + side)];
            }
            // Always divided by `width`, so the first width - 1 frames ramp up: a constant 100
            // with width 4 gives 25, 50, 75, then 100.
            out[static_cast<std::size_t>(2 * i + side)] = static_cast<std::int16_t>(sum / width);
        }
    }
    return out;
}

namespace {

// Normalised correlation of `reference` with `signal` from frame `shift` on, over every
// `stride`-th frame.
double correlationAt(const std::vector<std::int16_t>& reference,
                     const std::vector<std::int16_t>& signal, std::ptrdiff_t shift,
                     std::ptrdiff_t stride, double referenceEnergy) {
    const auto frames = static_cast<std::ptrdiff_t>(reference.size() / 2);
    // The overlap stops at the shorter of the reference and what is left of the signal after
    // `shift`; when the shift passes the signal's end, last is negative, no frame is visited and
    // the result is 0.
    const std::ptrdiff_t last =
        std::min(frames, static_cast<std::ptrdiff_t>(signal.size() / 2) - shift);
    double product = 0.0;
    double signalEnergy = 0.0;
    // With stride 4 only every fourth frame is summed, which is why the reference's whole energy
    // is divided by the stride to match.
    for (std::ptrdiff_t i = 0; i < last; i += stride) {
        for (std::ptrdiff_t side = 0; side < 2; ++side) {
            const double r = reference[static_cast<std::size_t>(2 * i + side)];
            const double s = signal[static_cast<std::size_t>(2 * (i + shift) + side)];
            product += r * s;
            signalEnergy += s * s;
        }
    }
    // The whole reference counts, so that a shift that overlaps only part of it scores less.
    return referenceEnergy > 0.0 && signalEnergy > 0.0
               ? product / std::sqrt(referenceEnergy / static_cast<double>(stride) * signalEnergy)
               : 0.0;
}

} // namespace

double bestCorrelation(const std::vector<std::int16_t>& reference,
                       const std::vector<std::int16_t>& signal, int maxShift) {
    const double referenceEnergy = energy(reference, 0) + energy(reference, 1);
    // Coarse first, every 8th shift over every 4th frame, then every shift near the best.
    constexpr std::ptrdiff_t coarse = 8;
    std::ptrdiff_t near = 0;
    double best = -1.0;
    // Coarse pass over shifts 0, 8, 16 and so on up to maxShift, each over every 4th frame; `near`
    // keeps the best.
    for (std::ptrdiff_t shift = 0; shift <= maxShift; shift += coarse) {
        const double c = correlationAt(reference, signal, shift, 4, referenceEnergy);
        if (c > best) {
            best = c;
            near = shift;
        }
    }
    // Reset to 0, so a negative correlation reports 0, and a negative maxShift, where neither loop
    // runs, also gives 0.
    best = 0.0;
    // Fine pass over every shift within 8 of `near`, clamped to [0, maxShift]: near 40 with
    // maxShift 100 tries 32 to 48.
    for (std::ptrdiff_t shift = std::max<std::ptrdiff_t>(0, near - coarse);
         shift <= std::min<std::ptrdiff_t>(maxShift, near + coarse); ++shift) {
        best = std::max(best, correlationAt(reference, signal, shift, 1, referenceEnergy));
    }
    return best;
}

} // namespace OmbrixTest::Signals
