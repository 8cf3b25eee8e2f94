// stackshop-sim: the game with no window, as fast as the CPU allows. Boots exactly as the game
// does, runs for a span of game time with a scripted player, then prints a report.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/common/SaveStatus.h"
#include "app/common/Script.h"
#include "app/sim/SimOptions.h"
#include "game/Game.h"
#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/SceneFile.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePrefs.h"

namespace {

constexpr int kBadInput = 2;
constexpr const char* kProgram = "stackshop-sim";

// --seconds as it reads in messages.
std::string argSeconds(const sp::sim::SimOptions& o) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", o.seconds);
    return buf;
}

std::string defaultLevels() {
#ifdef STACKSHOP_SOURCE_DIR
    if (std::filesystem::is_directory(STACKSHOP_SOURCE_DIR "/levels")) return STACKSHOP_SOURCE_DIR "/levels";
#endif
    return "levels";
}

// What the game announced during the run, summed for the report.
struct Tally {
    long long gained = 0, spent = 0;
    int placed = 0, taken = 0, purchases = 0, buttons = 0;

    // Counts from now on; the tally lives as long as the engine's events can reach it.
    static const Tally& of(sp::Engine& engine) {
        auto& t = engine.statics<Tally>();
        auto& events = sp::game::GameEvents::Of(engine);
        events.OnMoneyGained.add([&t](int a) { t.gained += a; });
        events.OnMoneySpent.add([&t](int a) { t.spent += a; });
        events.OnItemPlaced.add([&t](const sp::game::Character&, sp::game::ItemType) { ++t.placed; });
        events.OnItemTaken.add([&t](const sp::game::Character&, sp::game::ItemType) { ++t.taken; });
        events.OnPurchaseCompleted.add([&t](const std::string&) { ++t.purchases; });
        events.OnButtonPressed.add([&t](const std::string&) { ++t.buttons; });
        return t;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto opts = sp::sim::SimOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!opts) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), sp::sim::SimOptions::usage());
        return kBadInput;
    }
    if (opts->help) {
        std::fputs(sp::sim::SimOptions::usage(), stdout);
        return 0;
    }
    if (opts->levels.empty()) opts->levels = defaultLevels();
    const std::string firstScene = std::string(sp::game::kFirstScene) + ".json";
    if (!std::filesystem::is_regular_file(std::filesystem::path(opts->levels) / firstScene)) {
        std::fprintf(stderr, "%s: --levels %s: no %s there\n", kProgram, opts->levels.c_str(), firstScene.c_str());
        return kBadInput;
    }
    std::optional<sp::app::Script> script;
    if (!opts->script.empty()) {
        script = sp::app::Script::load(opts->script, error);
        if (!script) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return kBadInput;
        }
        // Without --seconds the run lasts until the script's last command; a --seconds that
        // ends the run before a command would drop it unseen, so it is refused.
        if (!opts->secondsGiven) {
            opts->seconds = std::max(opts->seconds, script->lastTime());
        } else if (const std::string late = script->firstCommandAfter(opts->seconds, "--seconds " + argSeconds(*opts));
                   !late.empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, late.c_str());
            return kBadInput;
        }
    }

    sp::Engine engine;
    engine.random().seed(opts->seed);
    try {
        if (opts->fresh) engine.setPrefs(std::make_unique<sp::MemoryPrefs>());
        else engine.setPrefs(sp::SqlitePrefs::open(opts->save));
    } catch (const sp::PrefsError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kBadInput;
    }

    const Tally& tally = Tally::of(engine);
    const auto wallStart = std::chrono::steady_clock::now();
    bool quitByScript = false;
    try {
        sp::game::boot(engine, opts->levels);
        const auto actions =
            sp::app::Script::Actions::standard(kProgram, opts->script, [&] { quitByScript = true; });
        const double end = opts->seconds;
        sp::app::SaveStatus saveStatus;
        while (engine.clock().frameTime < end - 1e-9) {
            if (script && !script->apply(engine, actions)) break;
            engine.step(sp::Clock::kFrameDeltaTime);
            if (const std::string line = saveStatus.observe(engine.prefs()); !line.empty())
                std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
        }
        if (script && !quitByScript) script->apply(engine, actions);  // commands due at the very end
    } catch (const sp::SceneError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kBadInput;
    }

    // A script that failed (a tap on a name nothing has, a dump that could not be written)
    // ended the run early: the game still quits orderly, and the exit status says what failed.
    int code = 0;
    if (script && !script->error().empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, script->error().c_str());
        code = script->exitCode();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (std::string why; !opts->dumpState.empty() && !sp::app::writeStateDump(engine, opts->dumpState, why)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
        return 1;
    }

    // The report reads the game itself, before the quit takes the scene down.
    using sp::game::GameManager;
    const GameManager* gm = GameManager::Instance(engine);
    const std::string_view state = sp::enumName(sp::game::kGameStates, gm ? gm->CurrentGameState : sp::game::GameState::None);
    const std::string scene = engine.scenes().activeScene();
    const int currency = sp::game::UserData::GetCurrency(engine);
    const int level = sp::game::UserData::GetLevel(engine);
    const sp::game::Player* player = gm ? gm->Player.get() : nullptr;
    const glm::vec3 playerAt = player ? player->gameObject()->position() : glm::vec3(0.0f);
    const bool flushed = engine.quit();

    std::printf("%s report\n", kProgram);
    std::printf("  game time      %.2f s in %llu frames (%.3f s wall, %.0fx real time)\n", engine.clock().frameTime,
                static_cast<unsigned long long>(engine.clock().frame), wall,
                wall > 0 ? engine.clock().frameTime / wall : 0.0);
    std::printf("  scene          %s\n", scene.c_str());
    std::printf("  game state     %.*s\n", int(state.size()), state.data());
    std::printf("  currency       %d\n", currency);
    std::printf("  level          %d\n", level);
    if (player) std::printf("  player         at (%.3f, %.3f, %.3f)\n", playerAt.x, playerAt.y, playerAt.z);
    std::printf("  money          +%lld gained, -%lld spent\n", tally.gained, tally.spent);
    std::printf("  items          %d landed on stacks, %d taken off\n", tally.placed, tally.taken);
    std::printf("  purchases      %d\n", tally.purchases);
    std::printf("  buttons        %d pressed\n", tally.buttons);
    const char* inMemory = opts->freshGiven ? "in memory (--fresh)" : "in memory";
    std::printf("  save           %s%s\n", opts->fresh ? inMemory : opts->save.c_str(), flushed ? "" : " (FLUSH FAILED)");
    if (code == 0 && !flushed) code = 1;
    return code;
}
