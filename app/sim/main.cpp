// stackshop-sim: the game with no window, as fast as the CPU allows. Boots exactly as the game
// does, runs for a span of game time with a scripted player, then prints a report.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/common/Script.h"
#include "app/sim/SimOptions.h"
#include "game/Game.h"
#include "game/StateDump.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/SceneFile.h"
#include "platform/SqlitePrefs.h"

namespace {

constexpr int kBadInput = 2;

std::string defaultLevels() {
#ifdef STACKSHOP_SOURCE_DIR
    if (std::filesystem::is_directory(STACKSHOP_SOURCE_DIR "/levels")) return STACKSHOP_SOURCE_DIR "/levels";
#endif
    return "levels";
}

bool writeDump(sp::Engine& engine, const std::string& file) {
    std::ofstream out(file);
    out << sp::game::StateDump(engine).dump(2) << "\n";
    if (!out) {
        std::fprintf(stderr, "stackshop-sim: cannot write the state dump %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto opts = sp::sim::SimOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!opts) {
        std::fprintf(stderr, "stackshop-sim: %s\n%s", error.c_str(), sp::sim::SimOptions::usage());
        return kBadInput;
    }
    if (opts->help) {
        std::fputs(sp::sim::SimOptions::usage(), stdout);
        return 0;
    }
    if (opts->levels.empty()) opts->levels = defaultLevels();
    if (!std::filesystem::is_regular_file(std::filesystem::path(opts->levels) / "Main.json")) {
        std::fprintf(stderr, "stackshop-sim: --levels %s: no Main.json there\n", opts->levels.c_str());
        return kBadInput;
    }
    std::optional<sp::app::Script> script;
    if (!opts->script.empty()) {
        script = sp::app::Script::load(opts->script, error);
        if (!script) {
            std::fprintf(stderr, "stackshop-sim: %s\n", error.c_str());
            return kBadInput;
        }
    }

    sp::Engine engine;
    engine.random().seed(opts->seed);
    try {
        if (opts->fresh) engine.setPrefs(std::make_unique<sp::MemoryPrefs>());
        else engine.setPrefs(sp::SqlitePrefs::open(opts->save));
    } catch (const sp::PrefsError& e) {
        std::fprintf(stderr, "stackshop-sim: %s\n", e.what());
        return kBadInput;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    bool quitByScript = false;
    try {
        sp::game::boot(engine, opts->levels);
        sp::app::Script::Actions actions;
        actions.dump = [&](const std::string& f) { writeDump(engine, f); };
        actions.quit = [&] { quitByScript = true; };
        actions.kill = [] {
            std::fflush(stdout);
            std::raise(SIGKILL);  // like kill -9: no quit saves, no flush
        };
        actions.warn = [&](const sp::app::ScriptCommand& c, const std::string& why) {
            std::fprintf(stderr, "stackshop-sim: %s:%d: %s\n", opts->script.c_str(), c.line, why.c_str());
        };
        const double end = opts->seconds;
        while (engine.clock().frameTime < end - 1e-9) {
            if (script && !script->apply(engine, actions)) break;
            engine.step(sp::Clock::kFrameDeltaTime);
        }
        if (script && !quitByScript) script->apply(engine, actions);  // commands due at the very end
    } catch (const sp::SceneError& e) {
        std::fprintf(stderr, "stackshop-sim: %s\n", e.what());
        return kBadInput;
    }

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opts->dumpState.empty() && !writeDump(engine, opts->dumpState)) return 1;
    const auto summary = sp::game::StateDump(engine);
    const bool flushed = engine.quit();

    std::printf("stackshop-sim report\n");
    std::printf("  game time      %.2f s in %llu frames (%.3f s wall, %.0fx real time)\n", engine.clock().frameTime,
                static_cast<unsigned long long>(engine.clock().frame), wall,
                wall > 0 ? engine.clock().frameTime / wall : 0.0);
    std::printf("  scene          %s\n", summary["scene"].get<std::string>().c_str());
    std::printf("  game state     %s\n", summary["gameState"].dump().c_str());
    std::printf("  currency       %d\n", summary["currency"].get<int>());
    std::printf("  level          %d\n", summary["level"].get<int>());
    if (!summary["player"].is_null())
        std::printf("  player         at %s\n", summary["player"]["position"].dump().c_str());
    std::printf("  save           %s%s\n", opts->fresh ? "in memory (--fresh)" : opts->save.c_str(),
                flushed ? "" : " (FLUSH FAILED)");
    return flushed ? 0 : 1;
}
