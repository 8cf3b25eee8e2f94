// Scheduled calls: schedule 10 000 calls by name and fire them, against the same calls kept by hand
// as keys in a vector, the due ones sorted and called: what the scheduler wraps.
#include <algorithm>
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

// The floor: the same delays as plain keys in a vector; at the pass the due keys are taken out,
// sorted by due time and order, and each one's step called. No names, no liveness, no cancelling.
void BM_RawSortedKeys(benchmark::State& state) {
    struct Key {
        double due;
        std::uint64_t seq;
        std::uint32_t target;
    };
    sp::Engine engine;
    const auto counters = makeCounters(engine);
    std::vector<std::function<void()>> steps;
    for (Counter* c : counters) steps.emplace_back([c] { ++c->fired; });
    std::vector<Key> pending, due;
    double now = 0;
    std::uint64_t seq = 0;
    for (auto _ : state) {
        for (int k = 0; k < kCallsEach; ++k)
            for (int i = 0; i < kComponents; ++i)
                pending.push_back({now + 0.001 * (1 + (i * 7 + k) % 50), ++seq, static_cast<std::uint32_t>(i)});
        now += 1.0;
        std::size_t kept = 0;
        for (const Key& key : pending) {
            if (key.due <= now) due.push_back(key);
            else pending[kept++] = key;
        }
        pending.resize(kept);
        std::sort(due.begin(), due.end(),
                  [](const Key& a, const Key& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        for (const Key& key : due) steps[key.target]();
        due.clear();
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kCallsEach);
}
BENCHMARK(BM_RawSortedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
