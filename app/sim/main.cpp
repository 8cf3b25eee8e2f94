// stackshop-sim: the game with no window, as fast as the CPU allows. Boots exactly as the game
// does, runs for a span of game time with a scripted player (or the input of a record), then
// prints a report.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/common/SaveStatus.h"
#include "app/common/Script.h"
#include "app/sim/AutoPlayer.h"
#include "app/sim/Plot.h"
#include "app/sim/Recording.h"
#include "app/sim/Report.h"
#include "app/sim/SimOptions.h"
#include "game/Game.h"
#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/level/LevelChecker.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/SceneFile.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePrefs.h"

namespace {

constexpr int kBadInput = 2;
constexpr const char* kProgram = "stackshop-sim";

std::string defaultLevels() {
#ifdef STACKSHOP_SOURCE_DIR
    if (std::filesystem::is_directory(STACKSHOP_SOURCE_DIR "/levels")) return STACKSHOP_SOURCE_DIR "/levels";
#endif
    return "levels";
}

// A replay's save: the keys the recorded run started from, in memory, already durable.
std::unique_ptr<sp::PrefsStore> recordedSave(const sp::sim::Recording& rec) {
    auto store = std::make_unique<sp::MemoryPrefs>();
    for (const auto& [key, value] : rec.save) store->setInt(key, value);
    store->flush();
    return store;
}

// --check-levels: every problem on stdout, one a line, then how many.
int checkLevels(const std::string& dir) {
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "%s: --check-levels %s: no such folder\n", kProgram, dir.c_str());
        return kBadInput;
    }
    const auto problems = sp::game::LevelChecker::checkDirectory(dir);
    for (const auto& p : problems) std::printf("%s\n", p.text().c_str());
    if (problems.empty()) {
        std::printf("%s: the scene files of %s are clean\n", kProgram, dir.c_str());
        return 0;
    }
    std::printf("%s: %zu problem%s in %s\n", kProgram, problems.size(), problems.size() == 1 ? "" : "s", dir.c_str());
    return 1;
}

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
    if (opts->checkLevels) return checkLevels(opts->checkDir.empty() ? opts->levels : opts->checkDir);
    const std::string firstScene = std::string(sp::game::kFirstScene) + ".json";
    if (!std::filesystem::is_regular_file(std::filesystem::path(opts->levels) / firstScene)) {
        std::fprintf(stderr, "%s: --levels %s: no %s there\n", kProgram, opts->levels.c_str(), firstScene.c_str());
        return kBadInput;
    }
    std::optional<sp::sim::Replayer> replay;
    if (!opts->replay.empty()) {
        auto rec = sp::sim::Recording::load(opts->replay, error);
        if (!rec) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return kBadInput;
        }
        // Other scene files make another game: its input would replay into nonsense.
        if (const std::string digest = sp::sim::levelsDigest(opts->levels); digest != rec->levels) {
            std::fprintf(stderr, "%s: %s:%d: recorded on other level files (digest %s) than --levels %s holds (%s)\n",
                         kProgram, sp::app::printable(opts->replay).c_str(), rec->levelsLine, rec->levels.c_str(),
                         opts->levels.c_str(), digest.c_str());
            return kBadInput;
        }
        opts->seed = rec->seed;
        replay.emplace(std::move(*rec), opts->replay);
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
        } else if (const std::string late = script->firstCommandAfter(opts->seconds, "--seconds " + sp::app::fmtTime(opts->seconds));
                   !late.empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, late.c_str());
            return kBadInput;
        }
    }

    sp::Engine engine;
    engine.random().seed(opts->seed);
    try {
        if (replay) engine.setPrefs(recordedSave(replay->recording()));
        else if (opts->fresh) engine.setPrefs(std::make_unique<sp::MemoryPrefs>());
        else engine.setPrefs(sp::SqlitePrefs::open(opts->save));
    } catch (const sp::PrefsError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kBadInput;
    }

    std::optional<sp::sim::Recorder> recorder;
    if (!opts->record.empty()) {
        sp::sim::Recording header;
        header.seed = opts->seed;
        header.levels = sp::sim::levelsDigest(opts->levels);
        header.save = engine.prefs().entries();
        if (!recorder.emplace().open(opts->record, header, error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return 1;
        }
        recorder->listen(engine);
    }
    // The record's end line, once: at the end of the run, or just before a kill.
    auto endRecord = [&](sp::sim::Recording::Ending how) {
        if (!recorder) return true;
        std::string why;
        const bool ok = recorder->finish(engine.clock().frame, how, why);
        if (!ok) std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
        recorder.reset();
        return ok;
    };

    sp::sim::Report report;
    report.attach(engine);
    const auto wallStart = std::chrono::steady_clock::now();
    bool quitByScript = false;
    std::string replayError;
    try {
        sp::game::boot(engine, opts->levels);
        auto actions = sp::app::Script::Actions::standard(kProgram, opts->script, [&] { quitByScript = true; });
        actions.kill = [&] {
            endRecord(sp::sim::Recording::Ending::Kill);
            sp::app::killNow();
        };
        std::optional<sp::sim::AutoPlayer> bot;
        if (opts->autoplay) bot.emplace(engine);
        // Before each frame: the player's input, then the record takes what it came to.
        auto input = [&] {
            if (script && !script->apply(engine, actions)) return false;
            if (bot) bot->play();
            if (replay && !replay->apply(engine)) return false;
            if (recorder) recorder->sample(engine);
            return true;
        };
        const double end = opts->seconds;
        auto running = [&] {
            return replay ? engine.clock().frame < replay->recording().frames : engine.clock().frameTime < end - 1e-9;
        };
        sp::app::SaveStatus saveStatus;
        bool stopped = false;
        while (running()) {
            if (!input()) {
                stopped = true;
                break;
            }
            engine.step(sp::Clock::kFrameDeltaTime);
            if (const std::string line = saveStatus.observe(engine.prefs()); !line.empty())
                std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
        }
        if (!stopped) input();  // what is due at the very end
        if (replay) replayError = replay->error();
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
    // A replay that went another way than its run: the game is not what it was when recorded.
    if (!replayError.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, replayError.c_str());
        code = 1;
    }
    if (!endRecord(quitByScript ? sp::sim::Recording::Ending::Quit : sp::sim::Recording::Ending::Time) && code == 0) code = 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (std::string why; !opts->dumpState.empty() && !sp::app::writeStateDump(engine, opts->dumpState, why)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
        return 1;
    }

    // The report reads the game itself, before the quit takes the scene down.
    using sp::game::GameManager;
    const GameManager* gm = GameManager::Instance(engine);
    sp::sim::Report::End end;
    end.gameTime = engine.clock().frameTime;
    end.frames = engine.clock().frame;
    end.wallSeconds = wall;
    end.scene = engine.scenes().activeScene();
    end.gameState = sp::enumName(sp::game::kGameStates, gm ? gm->CurrentGameState : sp::game::GameState::None);
    end.currency = sp::game::UserData::GetCurrency(engine);
    end.level = sp::game::UserData::GetLevel(engine);
    end.save = replay ? "in memory (the record's)" : !opts->fresh ? opts->save : opts->freshGiven ? "in memory (--fresh)" : "in memory";
    if (std::string why; !opts->plot.empty() && !sp::sim::writeEconomyPlot(report, end.gameTime, opts->plot, why)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
        if (code == 0) code = 1;
    }
    report.endRun();
    end.flushed = engine.quit();

    if (opts->report == sp::sim::SimOptions::ReportFormat::Json) std::printf("%s\n", report.json(end).dump(2).c_str());
    else std::fputs(report.text(end).c_str(), stdout);
    if (code == 0 && !end.flushed) code = 1;
    return code;
}
