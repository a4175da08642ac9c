// Runs the demo with the "Hidden" mini-game requested at once and the frames-per-second overlay
// switched on by an F2 press, and measures the loop over the mini-game's whole Move phase: update
// steps and frames per second, the process's CPU use, and the loop iterations that found no step
// due. Prints one JSON object. Run it from data/.
//
//   --seconds S    stop measuring after S seconds at most
//   --from-start   measure from the first step, in whatever phase (a quick check)
//
// Under `valgrind --tool=callgrind --instr-atstart=no` only the measured span is instrumented.
#include "demo/Game.hpp"
#include "demo/HiddenMGState.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <SDL.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <string>

namespace {

struct Options {
    double seconds = std::numeric_limits<double>::infinity();
    bool fromStart = false;
};

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class MeasuredGame : public Demo::Game {
public:
    explicit MeasuredGame(Options options) : options(options) {}

    void loadContent() override {
        Game::loadContent();
        // A fixed seed: every run plays the same turn.
        auto hidden = std::make_shared<Demo::HiddenMGState>(1u);
        state = hidden;
        setState(std::move(hidden));
        Ombrix::KeyboardEvent f2(true, SDLK_F2, 0);
        Ombrix::EventManager::instance()->dispatch(&f2);
    }

    void update(float dt) override {
        Game::update(dt);
        const auto hidden = state.lock();
        const bool inMove = hidden && hidden->getGame().getPhase() == Demo::Phase::Move;
        if (!measuring && !measured && (options.fromStart || inMove)) {
            begin();
        } else if (measuring && ((!options.fromStart && !inMove) || elapsed() >= options.seconds)) {
            end();
            quit();
        }
        if (measuring) {
            ++steps;
        }
    }

    void postRender() override {
        Game::postRender();
        if (measuring) {
            ++frames;
        }
    }

    void report() const {
        if (!measured) {
            std::printf("{\"error\": \"the loop ended before the measurement did\"}\n");
            return;
        }
        std::printf(
            "{\"phase\": \"%s\", \"seconds\": %.4f, \"steps\": %llu, \"frames\": %llu, "
            "\"steps_per_second\": %.3f, \"frames_per_second\": %.3f, "
            "\"process_cpu_percent\": %.2f, \"main_thread_cpu_percent\": %.2f, "
            "\"idle_iterations\": %llu, \"show_fps\": %s}\n",
            options.fromStart ? "any" : "Move", wallSeconds, static_cast<unsigned long long>(steps),
            static_cast<unsigned long long>(frames), static_cast<double>(steps) / wallSeconds,
            static_cast<double>(frames) / wallSeconds, 100.0 * processCpuSeconds / wallSeconds,
            100.0 * threadCpuSeconds / wallSeconds, static_cast<unsigned long long>(idleIterations),
            overlayShown ? "true" : "false");
    }

private:
    using Clock = std::chrono::steady_clock;

    [[nodiscard]] double elapsed() const {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void begin() {
        CALLGRIND_START_INSTRUMENTATION;
        measuring = true;
        start = Clock::now();
        processCpuSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        threadCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        idleIterations = Ombrix::Application::getIdleIterations();
    }

    void end() {
        wallSeconds = elapsed();
        processCpuSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuSeconds;
        threadCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadCpuSeconds;
        idleIterations = Ombrix::Application::getIdleIterations() - idleIterations;
        overlayShown = isShowingFps();
        measuring = false;
        measured = true;
        CALLGRIND_STOP_INSTRUMENTATION;
    }

    Options options;
    std::weak_ptr<Demo::HiddenMGState> state;
    bool measuring = false;
    bool measured = false;
    bool overlayShown = false;
    Clock::time_point start;
    double wallSeconds = 0.0;
    double processCpuSeconds = 0.0;
    double threadCpuSeconds = 0.0;
    std::uint64_t idleIterations = 0;
    std::uint64_t steps = 0;
    std::uint64_t frames = 0;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            options.seconds = std::strtod(argv[++i], nullptr);
        } else if (argument == "--from-start") {
            options.fromStart = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--from-start]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    MeasuredGame game(parse(argc, argv));
    try {
        const int status = Ombrix::Application::run(&game);
        game.report();
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
