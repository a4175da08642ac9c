// One KeyboardEvent to 1 and to 10 handlers: through the EventManager (as the loop raises it),
// through boost::signals2, and through a plain loop over std::function, the floor. The counting
// allocator linked into this program reports allocations per dispatch.
#include "support/AllocationCounter.hpp"

#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>

#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace {

using Ombrix::Event;
using Ombrix::KeyboardEvent;

// What every handler does: read the event, so that no call can be optimised away.
struct Sink {
    std::int64_t total = 0;
    void operator()(Event* event) { total += static_cast<KeyboardEvent*>(event)->key; }
};

// Runs `dispatch` once per iteration and reports the allocations it made on average.
template <typename Dispatch> void measure(benchmark::State& state, const Dispatch& dispatch) {
    KeyboardEvent event(true, 'a', 0);
    const OmbrixTest::AllocationCounter allocations;
    for (auto _ : state) {
        dispatch(&event);
    }
    state.counters["allocs_per_dispatch"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());
}

void OmbrixEventManager(benchmark::State& state) {
    const auto handlerCount = state.range(0);
    const bool weak = state.range(1) != 0;
    Sink sink;
    Ombrix::EventHandlerContainer handlers;
    for (std::int64_t i = 0; i < handlerCount; ++i) {
        handlers.add(Ombrix::EventManager::instance()->addHandler(
            std::type_index(typeid(KeyboardEvent)), [&sink](Event* event) { sink(event); }, weak));
    }
    measure(state, [](Event* event) { Ombrix::EventManager::instance()->dispatch(event); });
    benchmark::DoNotOptimize(sink.total);
}

void BoostSignals2(benchmark::State& state) {
    Sink sink;
    boost::signals2::signal<void(Event*)> signal;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        signal.connect([&sink](Event* event) { sink(event); });
    }
    measure(state, [&signal](Event* event) { signal(event); });
    benchmark::DoNotOptimize(sink.total);
}

void PlainFunctionLoop(benchmark::State& state) {
    Sink sink;
    std::vector<std::function<void(Event*)>> handlers;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        handlers.emplace_back([&sink](Event* event) { sink(event); });
    }
    measure(state, [&handlers](Event* event) {
        for (const auto& handler : handlers) {
            handler(event);
        }
    });
    benchmark::DoNotOptimize(sink.total);
}

// The plain loop plus what the registry's contract costs on top of it: each handler is held
// through one shared pointer for the duration of its call (a copy for a strong registration,
// a lock of a weak pointer for a weak one), so that a handler may end itself safely.
void PlainLoopHoldingEachHandler(benchmark::State& state) {
    const bool weak = state.range(1) != 0;
    Sink sink;
    std::vector<std::shared_ptr<std::function<void(Event*)>>> strong;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        strong.push_back(
            std::make_shared<std::function<void(Event*)>>([&sink](Event* event) { sink(event); }));
    }
    const std::vector<std::weak_ptr<std::function<void(Event*)>>> weakRefs(strong.begin(),
                                                                           strong.end());
    if (weak) {
        measure(state, [&weakRefs](Event* event) {
            for (const auto& entry : weakRefs) {
                if (const auto handler = entry.lock()) {
                    (*handler)(event);
                }
            }
        });
    } else {
        measure(state, [&strong](Event* event) {
            for (const auto& entry : strong) {
                const auto handler = entry;
                (*handler)(event);
            }
        });
    }
    benchmark::DoNotOptimize(sink.total);
}

} // namespace

BENCHMARK(OmbrixEventManager)->ArgNames({"handlers", "weak"})->ArgsProduct({{1, 10}, {0, 1}});
BENCHMARK(BoostSignals2)->ArgName("handlers")->Arg(1)->Arg(10);
BENCHMARK(PlainFunctionLoop)->ArgName("handlers")->Arg(1)->Arg(10);
BENCHMARK(PlainLoopHoldingEachHandler)
    ->ArgNames({"handlers", "weak"})
    ->ArgsProduct({{1, 10}, {0, 1}});

BENCHMARK_MAIN();
