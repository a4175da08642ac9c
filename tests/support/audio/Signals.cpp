#include "support/audio/Signals.hpp"

#include <algorithm>
#include <cmath>

namespace OmbrixTest::Signals {

Pcm noise(std::size_t frames, std::uint32_t seed) {
    Pcm pcm;
    std::uint32_t state = seed;
    pcm.samples.resize(frames * 2);
    for (std::int16_t& sample : pcm.samples) {
        state = state * 1664525U + 1013904223U;
        sample = static_cast<std::int16_t>(state >> 16);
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
        const double phase = 2.0 * pi * hertz * static_cast<double>(i) / pcm.rate;
        pcm.samples[2 * i] =
            static_cast<std::int16_t>(std::lround(offset + amplitude * std::sin(phase)));
        pcm.samples[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(offset + amplitude * std::cos(phase)));
    }
    return pcm;
}

double energy(const std::vector<std::int16_t>& samples, int side) {
    double sum = 0.0;
    for (std::size_t i = static_cast<std::size_t>(side); i < samples.size(); i += 2) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return sum;
}

double bestCorrelation(const std::vector<std::int16_t>& reference,
                       const std::vector<std::int16_t>& signal, int maxShift) {
    const auto frames = static_cast<std::ptrdiff_t>(reference.size() / 2);
    const auto signalFrames = static_cast<std::ptrdiff_t>(signal.size() / 2);
    // The whole reference counts, so that a shift that overlaps only part of it scores less.
    const double referenceEnergy = energy(reference, 0) + energy(reference, 1);
    double best = 0.0;
    for (std::ptrdiff_t shift = 0; shift <= maxShift; ++shift) {
        double product = 0.0;
        double signalEnergy = 0.0;
        const std::ptrdiff_t last = std::min(frames, signalFrames - shift);
        for (std::ptrdiff_t i = 0; i < 2 * last; ++i) {
            const double r = reference[static_cast<std::size_t>(i)];
            const double s = signal[static_cast<std::size_t>(i + 2 * shift)];
            product += r * s;
            signalEnergy += s * s;
        }
        if (referenceEnergy > 0.0 && signalEnergy > 0.0) {
            best = std::max(best, product / std::sqrt(referenceEnergy * signalEnergy));
        }
    }
    return best;
}

} // namespace OmbrixTest::Signals
