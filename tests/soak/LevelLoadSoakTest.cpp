// The soak: the store level loaded 60 000 times, as a game left running for days reloads it.
// What a load leaves behind for good (physics tables, scene history, handlers of persistent
// events) adds up here, so the heap in use must stay flat. Minutes of work: labelled "soak" and
// left out of the usual runs (`make soak`).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>

#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"

namespace {

constexpr int kLoads = 60000;
constexpr int kWarmup = 1000;
// What the heap may grow by after the warm-up, all loads together: a load once kept 0.9 KB.
constexpr long kAllowedGrowth = 64 * 1024;

long heapInUse() { return static_cast<long>(mallinfo2().uordblks); }

TEST(LevelLoadSoak, SixtyThousandLoadsKeepTheHeapFlat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not the one measured";
#endif
    sp::Engine engine;
    sp::game::boot(engine, STACKSHOP_SOURCE_DIR "/levels");
    for (int i = 0; i < 300; ++i) engine.step();
    long base = 0;
    for (int load = 1; load <= kLoads; ++load) {
        engine.scenes().loadSceneNow("Store");
        engine.step();
        if (load == kWarmup) base = heapInUse();
    }
    const long grown = heapInUse() - base;
    std::printf("heap after %d loads: %+ld bytes since load %d (%.2f bytes a load)\n", kLoads, grown, kWarmup,
                double(grown) / double(kLoads - kWarmup));
    EXPECT_LT(grown, kAllowedGrowth);
    EXPECT_EQ(engine.scenes().loadCount(), static_cast<std::uint64_t>(kLoads) + 3) << "Main, LoadScene, Store, then ours";
}

}  // namespace
