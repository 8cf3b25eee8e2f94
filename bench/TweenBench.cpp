// The cost of the animation service per running tween per frame. The store keeps a few hundred
// tweens alive at its busiest; 10 000 leaves room and makes the per-tween figure stable.
//
// ns_per_tween is the figure to watch (target: under 100 ns). The hand-written loop beside it does
// the same transform work with no service around it, so the difference is the service's overhead.
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kLongDuration = 1.0e6f;  // none finishes while we measure
constexpr double kFrame = 1.0 / 60.0;

std::vector<sp::GameObject*> makeObjects(sp::Engine& engine) {
    std::vector<sp::GameObject*> objects;
    objects.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto* obj = engine.createObject("crate");
        obj->setPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
        objects.push_back(obj);
    }
    return objects;
}

void perTween(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(kTweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TweenUpdate_Move(benchmark::State& state) {
    sp::Engine engine;
    auto objects = makeObjects(engine);
    for (auto* obj : objects) engine.tweens().move(*obj, obj->position() + glm::vec3(5, 0, 5), kLongDuration, false);
    for (auto _ : state) {
        engine.tweens().update(kFrame);
        benchmark::ClobberMemory();
    }
    if (engine.tweens().running() != static_cast<std::size_t>(kTweens)) state.SkipWithError("a tween finished");
    perTween(state);
}
BENCHMARK(BM_TweenUpdate_Move);

// The same easing and writes, hand-rolled over the objects: the floor the service is measured against.
void BM_RawMoveLoop(benchmark::State& state) {
    sp::Engine engine;
    auto objects = makeObjects(engine);
    struct Move {
        sp::GameObject* obj;
        glm::vec3 from, to;
        double elapsed;
    };
    std::vector<Move> moves;
    for (auto* obj : objects) moves.push_back({obj, obj->position(), obj->position() + glm::vec3(5, 0, 5), 0.0});
    for (auto _ : state) {
        for (auto& m : moves) {
            m.elapsed += kFrame;
            const float e = sp::evaluateEase(sp::Ease::Default, static_cast<float>(m.elapsed / kLongDuration));
            m.obj->setPosition(glm::mix(m.from, m.to, e));
        }
        benchmark::ClobberMemory();
    }
    perTween(state);
}
BENCHMARK(BM_RawMoveLoop);

}  // namespace
