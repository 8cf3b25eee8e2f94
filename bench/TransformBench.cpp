// World transforms: move the root of a deep chain or of a wide scene, then read every object's
// world position. With cached world values both cost the scene's size per pass: items per second
// stay flat as the scene grows (a chain once cost the cube of its depth).
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Engine.h"

namespace {

void readAll(benchmark::State& state, sp::GameObject* root, const std::vector<sp::GameObject*>& all) {
    float x = 0;
    for (auto _ : state) {
        x += 0.5f;
        root->setLocalPosition({x, 0, 0});
        for (sp::GameObject* o : all) benchmark::DoNotOptimize(o->position());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}

void BM_DeepChainMoveAndRead(benchmark::State& state) {
    sp::Engine engine;
    std::vector<sp::GameObject*> all{engine.createObject("Root")};
    for (int i = 1; i < state.range(0); ++i) {
        all.push_back(engine.createObject("Link", all.back()));
        all.back()->setLocalPosition({0, 0.01f, 0});
    }
    readAll(state, all.front(), all);
}
BENCHMARK(BM_DeepChainMoveAndRead)->Arg(100)->Arg(1600)->Arg(10000);

void BM_WideSceneMoveAndRead(benchmark::State& state) {
    sp::Engine engine;
    sp::GameObject* root = engine.createObject("Root");
    std::vector<sp::GameObject*> all{root};
    for (int i = 1; i < state.range(0); ++i) {
        all.push_back(engine.createObject("Leaf", root));
        all.back()->setLocalPosition({float(i), 0, 0});
    }
    readAll(state, root, all);
}
BENCHMARK(BM_WideSceneMoveAndRead)->Arg(100)->Arg(1600)->Arg(10000);

}  // namespace
