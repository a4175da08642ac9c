#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace OmbrixBench {

/// Splits the calling thread's CPU time per frame in two: preparing the sprites (the batch's own
/// work) and submitting them (handing them to the driver, whose vertex and triangle work llvmpipe
/// does on this thread). Frames of the warm-up are not counted.
class CpuSplit {
public:
    template <typename Work> void prepare(const Work& work) { prepared += timed(work); }
    template <typename Work> void submit(const Work& work) { submitted += timed(work); }
    /// Ends a frame; the first `warmUp` frames are forgotten.
    void endFrame(int warmUp) {
        if (++frames == warmUp) {
            prepared = submitted = 0.0;
        }
    }
    /// Adds the per-frame averages, in microseconds, as the counters prepare_us and submit_us.
    void report(benchmark::State& state, int warmUp) const {
        const double counted = frames > warmUp ? frames - warmUp : 1;
        state.counters["prepare_us"] = prepared / counted * 1e6;
        state.counters["submit_us"] = submitted / counted * 1e6;
    }

private:
    static double now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
    template <typename Work> static double timed(const Work& work) {
        const double start = now();
        work();
        return now() - start;
    }

    double prepared = 0.0;
    double submitted = 0.0;
    int frames = 0;
};

} // namespace OmbrixBench
