// 100,000 lines through our FileLogger and through spdlog's basic_file_sink_mt, both flushed
// after every line, on one thread and on two sharing one logger.
#include <Ombrix/log/FileLogger.hpp>

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The total written per iteration, whatever the thread count; the items counted at the end
// multiply by it, so the reported rate is lines per second.
constexpr int lineCount = 100000;
const std::string message = "Uniform not found: projection";

// The process id in the name keeps two runs of this binary started at once from writing the same
// file; the path is relative, so the file lands in the working directory.
std::string logPath() {
    return "ombrix-bench-" + std::to_string(::getpid()) + ".log";
}

// Writes lineCount lines in all, split evenly over `threads` threads.
template <typename WriteLine> void writeLines(int threads, const WriteLine& writeLine) {
    // With the registered counts 1 and 2, this is 100,000 lines on one thread or 50,000 on each of
    // two.
    const int perThread = lineCount / threads;
    // One thread writes on the benchmark's own thread, so no thread start or join enters its
    // timing.
    if (threads == 1) {
        for (int i = 0; i < perThread; ++i) {
            writeLine();
        }
        return;
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Capturing by reference is valid here because every worker is joined before writeLines
        // returns.
        workers.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                writeLine();
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
}

void OmbrixFileLogger(benchmark::State& state) {
    const auto threads = static_cast<int>(state.range(0));
    const std::string path = logPath();
    for (auto _ : state) {
        // Opening the logger is kept out of the timing, and so is destroying it below, so only the
        // writes and their flushes are measured.
        state.PauseTiming();
        auto logger = std::make_unique<Ombrix::FileLogger>(path);
        state.ResumeTiming();
        writeLines(threads, [&] { logger->log(Ombrix::Info, message); });
        state.PauseTiming();
        logger.reset();
        state.ResumeTiming();
    }
    // The file is removed once, after all iterations have reused the same path.
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * lineCount);
}

void SpdlogBasicFileSinkMt(benchmark::State& state) {
    const auto threads = static_cast<int>(state.range(0));
    const std::string path = logPath();
    for (auto _ : state) {
        state.PauseTiming();
        // The sink's second argument truncates the file, so each iteration starts from an empty
        // file.
        auto logger = std::make_unique<spdlog::logger>(
            "bench", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        // The same line as ours, "[HH:MM:SS][info] message", and the same durability.
        logger->set_pattern("[%H:%M:%S][%l] %v");
        // Flushing at trace level or above flushes after every line.
        logger->flush_on(spdlog::level::trace);
        state.ResumeTiming();
        writeLines(threads, [&] { logger->info(message); });
        state.PauseTiming();
        logger.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * lineCount);
}

} // namespace

// Real time is measured because, with two threads, the main thread's CPU time would leave out the
// workers' writes.
BENCHMARK(OmbrixFileLogger)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SpdlogBasicFileSinkMt)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
