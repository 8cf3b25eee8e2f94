// Scheduled calls: schedule 10 000 calls by name and fire them, against a plain loop of the same
// std::function calls.
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Engine.h"

namespace {

constexpr int kComponents = 1000;
constexpr int kCallsEach = 10;

class Counter : public sp::Component {
public:
    long fired = 0;
    Counter() {
        defineStep("Tick", [this] { ++fired; });
    }
};

// Schedules kCallsEach calls on every counter, with delays spread over 50 ms.
void scheduleAll(const std::vector<Counter*>& counters) {
    for (int k = 0; k < kCallsEach; ++k)
        for (int i = 0; i < kComponents; ++i)
            counters[static_cast<std::size_t>(i)]->invoke("Tick", 0.001 * (1 + (i * 7 + k) % 50));
}

std::vector<Counter*> makeCounters(sp::Engine& engine) {
    std::vector<Counter*> counters;
    for (int i = 0; i < kComponents; ++i) counters.push_back(engine.createObject("C")->addComponent<Counter>());
    return counters;
}

// Schedule and fire: the whole life of a call.
void BM_ScheduleAndFire(benchmark::State& state) {
    sp::Engine engine;
    const auto counters = makeCounters(engine);
    double now = 0;
    std::uint64_t frame = 1;
    auto& scheduler = engine.scheduler();
    for (auto _ : state) {
        scheduleAll(counters);
        now += 1.0;
        // invoke() reads the engine clock; fire against the time a second later.
        scheduler.fireDue(engine.clock().time + now, ++frame);
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kCallsEach);
}
BENCHMARK(BM_ScheduleAndFire)->Unit(benchmark::kMicrosecond);

// Firing alone: 10 000 pending calls fall due in one pass (scheduling is not timed).
void BM_ScheduledCallsFired(benchmark::State& state) {
    sp::Engine engine;
    const auto counters = makeCounters(engine);
    double now = 0;
    std::uint64_t frame = 1;
    auto& scheduler = engine.scheduler();
    for (auto _ : state) {
        state.PauseTiming();
        scheduleAll(counters);
        now += 1.0;
        state.ResumeTiming();
        scheduler.fireDue(engine.clock().time + now, ++frame);
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kCallsEach);
}
BENCHMARK(BM_ScheduledCallsFired)->Unit(benchmark::kMicrosecond);

void BM_RawFunctionCalls(benchmark::State& state) {
    long fired = 0;
    std::vector<std::function<void()>> calls(kComponents, [&fired] { ++fired; });
    for (auto _ : state) {
        for (int k = 0; k < kCallsEach; ++k)
            for (auto& c : calls) c();
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kCallsEach);
}
BENCHMARK(BM_RawFunctionCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
