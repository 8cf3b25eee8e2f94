// The state dump as black-box tests read it: placements with full rotations, the scenes loaded
// and the level clock, and what is scheduled or running, by owner and name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "game/StateDump.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"

using namespace sp;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Each step advances the game by this fixed amount, so expected times follow from frame counts: 30
// steps make 0.5 s.
constexpr double kDt = 1.0 / 60;

// Opens the shop on its first frame: two calls, a cancelled one and a waiting routine.
class Till : public Component {
public:
    // The steps do nothing: the dump only needs their names. They are defined here so that the
    // names exist before start() schedules them.
    Till() {
        for (const char* step : {"Open", "Restock", "Close"}) defineStep(step, [] {});
    }
    void start() override {
        // Scheduled ahead of the earlier "Open", so the order in the dump can be told apart from
        // the order of these calls.
        invoke("Restock", 2.0);
        invoke("Open", 0.5);
        invoke("Close", 1.0);
        cancelInvoke("Close");
        startRoutine(Blink());
    }
    Routine Blink() { co_await WaitMs{1000}; }
};

// Gives each test its own engine and a scratch directory holding three small scenes; a test loads
// one, steps frames and compares the dump.
class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type must be registered before Store is loaded, since that scene names "Till" as a
        // component.
        engine.registry().add<Till>("Till");
        // Process id and test name together keep tests running in parallel out of each other's
        // files.
        dir = fs::temp_directory_path() / ("statedump-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        engine.scenes().setDirectory(dir.string());
        write("Main", R"({"objects": [{"name": "Boot"}]})");
        write("LoadScene", R"({"objects": [{"name": "Loader"}]})");
        write("Store", R"({"objects": [
          {"name": "Shop", "position": [4, 0, 2], "rotation": [0, 90, 0], "children": [
            {"name": "Till", "position": [1, 0, 0], "rotation": [30, 0, 0], "components": [{"type": "Till"}]}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // scene load reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kDt);
    }
    // The size is asserted first so that the loop can't index past the end. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    static void expectNear(const json& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size()) << got;
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i].get<double>(), want[i], 1e-5) << got;
    }

    Engine engine;
    fs::path dir;
};

TEST_F(StateDumpTest, TheLevelClockRunsFromTheLevelScenesFirstFrameAndTheScenesAreListedInOrder) {
    engine.scenes().loadSceneNow("Main");
    frames(2);
    EXPECT_TRUE(game::StateDump(engine)["levelClock"].is_null()) << "the boot scene is no level";
    // Unlike loadSceneNow, this only requests the switch, so the first of the next three frames
    // still belongs to Main.
    engine.scenes().loadScene("LoadScene");
    frames(3);
    EXPECT_TRUE(game::StateDump(engine)["levelClock"].is_null()) << "nor is the loader scene";
    engine.scenes().loadScene("Store");
    frames(1);  // the switch happens at the end of this frame
    EXPECT_TRUE(game::StateDump(engine)["levelClock"].is_null());
    frames(1);
    EXPECT_NEAR(game::StateDump(engine)["levelClock"].get<double>(), 0.0, 1e-9);
    frames(30);
    const json d = game::StateDump(engine);
    EXPECT_NEAR(d["levelClock"].get<double>(), 0.5, 1e-9);
    // 2 + 3 + 1 + 1 + 30 frames have run over the three scenes.
    EXPECT_NEAR(d["time"].get<double>(), 37 * kDt, 1e-9) << "the game clock counts from boot";
    EXPECT_EQ(d["scenesLoaded"], json({"Main", "LoadScene", "Store"}));
}

TEST_F(StateDumpTest, ObjectsShowLocalAndWorldPlacementWithTheFullRotation) {
    engine.scenes().loadSceneNow("Store");
    const json shop = game::StateDump(engine)["objects"][0];
    const json till = shop["children"][0];
    ASSERT_EQ(till["path"], "Shop/Till");

    const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    // The parent's rotation goes on the left: the till is pitched in its own frame, then turned
    // with the shop.
    const glm::quat world = yaw * pitch;
    expectNear(till["localPosition"], {1, 0, 0});
    // Quaternions are listed w first and compared number by number, so an equal rotation with all
    // signs flipped would fail.
    expectNear(till["localRotation"], {pitch.w, pitch.x, pitch.y, pitch.z});
    expectNear(till["position"], {4, 0, 1});  // one unit along the shop's turned x
    expectNear(till["rotation"], {world.w, world.x, world.y, world.z});
    EXPECT_NEAR(till["yaw"].get<double>(), 90.0, 1e-3) << "the yaw alone hides the tilt";
    expectNear(shop["localPosition"], {4, 0, 2});
}

TEST_F(StateDumpTest, ScheduledCallsAndRoutinesAreListedByOwnerAndName) {
    engine.scenes().loadSceneNow("Store");
    frames(1);  // the till's first frame
    const json d = game::StateDump(engine);
    const json owner = {{"object", "Shop/Till"}, {"component", "Till"}};

    ASSERT_EQ(d["scheduled"].size(), 2u) << d["scheduled"] << " (the cancelled call is not listed)";
    EXPECT_EQ(d["scheduled"][0]["owner"], owner);
    EXPECT_EQ(d["scheduled"][0]["step"], "Open");
    // start() runs in the first frame, when the clock reads 1/60, so the delay of 0.5 falls due at
    // about 0.517.
    EXPECT_NEAR(d["scheduled"][0]["due"].get<double>(), kDt + 0.5, 1e-9);
    EXPECT_EQ(d["scheduled"][1]["step"], "Restock");
    EXPECT_NEAR(d["scheduled"][1]["due"].get<double>(), kDt + 2.0, 1e-9);

    ASSERT_EQ(d["routines"].size(), 1u) << d["routines"];
    const json r = d["routines"][0];
    EXPECT_EQ(r["owner"], owner);
    // Only the ending is compared, because the text before it, such as the unnamed namespace, may
    // be spelled differently by each compiler.
    EXPECT_TRUE(r["name"].get<std::string>().ends_with("Till::Blink")) << r["name"];
    EXPECT_EQ(r["waitingFor"], "time");
    EXPECT_NEAR(r["wakeTime"].get<double>(), kDt + 1.0, 1e-9);

    // 71 frames in all put the clock at about 1.18 s: after 0.517 and 1.017, but before "Restock"
    // at 2.017.
    frames(70);  // past the call at 0.5 and the routine's wake
    const json later = game::StateDump(engine);
    ASSERT_EQ(later["scheduled"].size(), 1u);
    EXPECT_EQ(later["scheduled"][0]["step"], "Restock");
    EXPECT_TRUE(later["routines"].empty());
}

}  // namespace
