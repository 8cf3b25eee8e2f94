// The game frame: state broadcast, level reloads through the loader scene and its gate, saved
// money and level, the editor's data stores and the scene helpers.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "game/Game.h"
#include "game/frame/AutoCreatedSingletonBehaviour.h"
#include "game/frame/AutoDestroy.h"
#include "game/frame/EditorConfigData.h"
#include "game/frame/GameManager.h"
#include "game/frame/JsonDataStore.h"
#include "game/frame/ManagerBase.h"
#include "game/frame/SceneLoader.h"
#include "game/frame/SetStateWhenPlayerTouch.h"
#include "game/frame/UserData.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/Rigidbody.h"
#include "platform/SceneManager.h"

using namespace sp;
using namespace sp::game;
namespace fs = std::filesystem;

namespace {

// Keeps each state it is told of, in order and with repeats, so a test can compare the whole
// sequence and catch an event that is missing, doubled or out of order.
class Listener : public ManagerBase {
public:
    std::vector<GameState> heard;
    void OnGameStateChanged(GameState s) override { heard.push_back(s); }
};

// A levels folder with the first scene, the loader scene and three level names.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folder, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("frame-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The last entry of allScenes is the level the loader ends in. "Other" has no file here,
        // so it must never be loaded.
        write("Main", R"({"objects": [
            {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]},
            {"id": "loader", "name": "SceneLoader", "components": [{"type": "SceneLoader",
              "allScenes": ["Main", "Other", "Level"]}]}]})");
        write("LoadScene", R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingSceneManager"}]}]})");
        write("Level", R"({"objects": [{"name": "LevelRoot"}]})");
        auto store = std::make_unique<MemoryPrefs>();
        // The raw pointer is taken before the move because the engine owns the store afterwards.
        // It lets the tests look at stored and flushed values directly.
        prefs = store.get();
        engine.setPrefs(std::move(store));
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // boot reads it. Writing a name again replaces the file, which a test can use to swap the
    // "Main" scene before booting.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }

    // Runs no frame, so the caller gets the manager while its state is still None and the level
    // has yet to load.
    GameManager* boot() {
        game::boot(engine, dir.string());
        return GameManager::Instance(engine);
    }
    // Frames until the level is up (the loader scene takes a few).
    void untilLevel() {
        // The limit of ten frames turns a level that never comes up into a failed expectation
        // instead of a hang. The extra step afterwards gives the new scene a frame of its own. If
        // "Level" is already active, the loop does nothing and only that one frame runs.
        for (int i = 0; i < 10 && engine.scenes().activeScene() != "Level"; ++i) engine.step();
        engine.step();
    }

    Engine engine;
    MemoryPrefs* prefs = nullptr;
    fs::path dir;
};

TEST_F(FrameTest, BootGoesThroughTheLoaderSceneToTheLastSceneAndMainMenu) {
    GameManager* gm = boot();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->CurrentGameState, GameState::None);
    EXPECT_EQ(engine.targetFrameRate(), 60);
    EXPECT_FALSE(engine.log().enabled());
    untilLevel();
    EXPECT_EQ(engine.scenes().history(), (std::vector<std::string>{"Main", "LoadScene", "Level"}));
    EXPECT_EQ(gm->CurrentGameState, GameState::MainMenu);
    EXPECT_EQ(GameManager::Instance(engine), gm) << "the game manager survives the loads";
    EXPECT_NE(engine.findByName("SceneLoader"), nullptr);
    EXPECT_EQ(engine.findByName("Loader"), nullptr) << "the loader scene is gone";
}

TEST_F(FrameTest, StateBroadcastReachesListenersOnceAndNotOnTheSameState) {
    GameManager* gm = boot();
    untilLevel();
    // Created after the level is up, so the change to MainMenu is not in its list. The second
    // InGame below repeats the current state and adds nothing, which leaves InGame and Pause.
    auto* early = engine.createObject("Early")->addComponent<Listener>();
    gm->SetState(GameState::InGame);
    gm->SetState(GameState::InGame);
    auto* late = engine.createObject("Late")->addComponent<Listener>();
    gm->SetState(GameState::Pause);
    EXPECT_EQ(early->heard, (std::vector<GameState>{GameState::InGame, GameState::Pause}));
    EXPECT_EQ(late->heard, (std::vector<GameState>{GameState::Pause})) << "only changes after its creation";
}

TEST_F(FrameTest, LoadLevelReloadsTheLevelAndAdvancesTheSavedLevelOnlyWhenComplete) {
    // One LoadLevel call: complete is its argument and from the state set beforehand, while level
    // and heard are the saved level and the events expected afterwards.
    struct Case {
        bool complete;
        GameState from;
        int level;
        std::vector<GameState> heard;
    };
    const Case cases[] = {
        {true, GameState::LevelComplate, 2, {GameState::None}},
        {false, GameState::GameOver, 1, {GameState::None}},
        {false, GameState::None, 1, {}},  // already None: no event, but the reload still happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        Engine e;  // a fresh game per case: the level cache lives in the engine
        auto store = std::make_unique<MemoryPrefs>();
        MemoryPrefs* saved = store.get();
        e.setPrefs(std::move(store));
        game::boot(e, dir.string());
        GameManager* gm = GameManager::Instance(e);
        // Does for the local engine what untilLevel does for the fixture's own.
        auto levelUp = [&] {
            for (int i = 0; i < 10 && e.scenes().activeScene() != "Level"; ++i) e.step();
            e.step();
        };
        levelUp();
        gm->SetState(c.from);
        // Added after SetState so that the starting state is not recorded and heard holds only
        // what LoadLevel sends. It belongs to the old scene, so it is read before the next step
        // and not after.
        auto* l = e.createObject("Listener")->addComponent<Listener>();
        const auto loadsBefore = e.scenes().loadCount();
        gm->LoadLevel(c.complete);
        EXPECT_EQ(l->heard, c.heard) << "listeners hear None before the old scene goes";
        EXPECT_EQ(UserData::GetLevel(e), c.level);
        // Only a completed level leaves a durable entry. Otherwise the store stays empty and
        // GetLevel answers with its default of 1.
        EXPECT_EQ(saved->durableEntries().empty(), !c.complete) << "the new level is flushed at once";
        // The old "Level" is still the active scene here, so levelUp alone would leave its loop at
        // once. This frame lets the loader scene take over first.
        e.step();
        levelUp();
        EXPECT_EQ(e.scenes().loadCount(), loadsBefore + 2) << "loader scene, then the level";
        EXPECT_EQ(gm->CurrentGameState, GameState::MainMenu);
    }
}

TEST_F(FrameTest, LoaderGateDropsASecondRequestUntilTheLoaderSceneStarts) {
    GameManager* gm = boot();
    untilLevel();
    SceneLoader* loader = SceneLoader::Instance(engine);
    ASSERT_NE(loader, nullptr);
    loader->LoadScene();
    loader->LoadScene();  // same frame: dropped
    EXPECT_FALSE(SceneLoader::CanLoad(engine));
    // Counted after both requests, yet the count still rises by one below: the load happens during
    // a step, not inside LoadScene.
    const auto before = engine.scenes().loadCount();
    engine.step();  // the loader scene comes up; its driver reopens the gate on its first frame
    engine.step();
    EXPECT_EQ(engine.scenes().loadCount(), before + 1);
    EXPECT_TRUE(SceneLoader::CanLoad(engine));
    loader->LoadScene();  // before the level is up: granted
    EXPECT_FALSE(SceneLoader::CanLoad(engine));
    // The request granted above can replace a level that has just come up, so a second wait
    // follows to let the loads settle.
    untilLevel();
    untilLevel();
    EXPECT_EQ(gm->CurrentGameState, GameState::MainMenu);
    EXPECT_EQ(engine.scenes().activeScene(), "Level");
}

TEST_F(FrameTest, TestSceneIndexOutOfRangeIsClearedOnTheFirstFrame) {
    // Replaces the fixture's "Main". Three scenes give the valid indexes 0 to 2, so 5 is out of
    // range and must end as -1.
    write("Main", R"({"objects": [{"name": "SceneLoader", "components": [{"type": "SceneLoader",
        "allScenes": ["A", "B", "C"], "_testSceneIndex": 5}]}]})");
    game::boot(engine, dir.string());
    engine.step();
    EXPECT_EQ(SceneLoader::Instance(engine)->CurrentTestSceneIndex(), -1);
}

TEST_F(FrameTest, SavedMoneyAndLevel) {
    // First run: nothing stored, nothing written.
    EXPECT_EQ(UserData::GetCurrency(engine), 0);
    EXPECT_EQ(UserData::GetLevel(engine), 1);
    EXPECT_TRUE(prefs->entries().empty());

    std::vector<int> events;
    // The handler gets the amount passed to UpdateCurrency, not the new balance: 100 plus 25
    // stores 125 but reports 25. It holds events by reference, so no currency change may follow
    // once the test body has ended.
    UserData::OnCurrencyChanged(engine).add([&](int a) { events.push_back(a); });
    prefs->setInt("CurrencyInt", 100);
    UserData::UpdateCurrency(engine, 25, false);
    EXPECT_EQ(prefs->getInt("CurrencyInt"), 125);
    EXPECT_EQ(prefs->durableEntries(), (std::vector<std::pair<std::string, int32_t>>{{"CurrencyInt", 125}}));

    prefs->setInt("CurrencyInt", 500);  // changed behind the cache
    EXPECT_EQ(UserData::GetCurrency(engine), 500);
    // With true as the last argument the balance goes to zero whatever the amount. The later call
    // with 40 also leaves 0, though listeners still receive 40.
    UserData::UpdateCurrency(engine, 0, true);
    EXPECT_EQ(UserData::GetCurrency(engine), 0);
    UserData::UpdateCurrency(engine, 40, true);
    EXPECT_EQ(UserData::GetCurrency(engine), 0);
    EXPECT_EQ(events, (std::vector<int>{25, 0, 40}));

    // The balance holds at the limits instead of wrapping round.
    prefs->setInt("CurrencyInt", INT_MAX - 5);
    // INT_MAX - 5 plus 10 would pass the top by 5, so the result stays at INT_MAX. The negative
    // case below mirrors it at INT_MIN.
    UserData::UpdateCurrency(engine, 10, false);
    EXPECT_EQ(UserData::GetCurrency(engine), INT_MAX);
    prefs->setInt("CurrencyInt", INT_MIN + 5);
    UserData::UpdateCurrency(engine, -10, false);
    EXPECT_EQ(UserData::GetCurrency(engine), INT_MIN);

    UserData::SetNextLevel(engine);
    EXPECT_EQ(prefs->getInt("CurrentLevelInt"), 2);
}

TEST_F(FrameTest, PlayerTouchSwitchesTheStateOnceAndOthersDoNothing) {
    GameManager* gm = boot();
    untilLevel();
    auto* l = engine.createObject("Listener")->addComponent<Listener>();
    auto makeTouch = [&](GameState s, glm::vec3 at) {
        // Created inactive so that the collider, its trigger flag and the target state are all in
        // place before the object takes part in the game.
        GameObject* o = engine.createObject("Touch", nullptr, false);
        o->setPosition(at);
        o->addComponent<BoxCollider>()->isTrigger = true;
        auto* t = o->addComponent<SetStateWhenPlayerTouch>();
        t->stateToSet = s;
        o->setActive(true);
        return t;
    };
    auto makeWalker = [&](const char* tag, glm::vec3 at) {
        GameObject* o = engine.createObject(tag, nullptr, false);
        o->setTag(tag);
        o->setPosition(at);
        o->addComponent<Rigidbody>();
        o->addComponent<CircleCollider>()->radius = 0.3f;
        o->setActive(true);
        return o;
    };
    auto* pause = makeTouch(GameState::Pause, {0, 0, 0});
    GameObject* customer = makeWalker("Customer", {5, 0, 0});
    GameObject* player = makeWalker("Player", {-5, 0, 0});
    // One frame with everything apart, so that each later move to the origin counts as a fresh
    // entry into the trigger.
    engine.step(0.02);

    customer->setPosition({0, 0, 0});
    engine.step(0.02);
    EXPECT_TRUE(l->heard.empty());
    EXPECT_FALSE(pause->_alreadyTouched);
    customer->setPosition({5, 0, 0});

    // The first pass gives Pause from the touch, then InGame from SetState. In the second the
    // touch is spent and InGame is already current, so neither adds an event and the list stays at
    // two.
    for (int i = 0; i < 2; ++i) {  // in, out, in again
        player->setPosition({0, 0, 0});
        engine.step(0.02);
        player->setPosition({-5, 0, 0});
        engine.step(0.02);
        gm->SetState(GameState::InGame);
    }
    EXPECT_EQ(l->heard, (std::vector<GameState>{GameState::Pause, GameState::InGame}));

    // Already the current state: no event, but spent all the same.
    auto* same = makeTouch(GameState::InGame, {0, 0, 0});
    player->setPosition({0, 0, 0});
    engine.step(0.02);
    EXPECT_TRUE(same->_alreadyTouched);
    EXPECT_EQ(l->heard.size(), 2u);
}

TEST_F(FrameTest, AutoDestroyRemovesItsObjectOneSecondAfterItsFirstFrame) {
    GameObject* o = engine.createObject("Puff");
    o->addComponent<AutoDestroy>();
    WeakRef<GameObject> ref(o);
    engine.step();  // first frame at 1/60
    // Counted from the first frame, about 0.97 seconds have passed here and about 1.02 after the
    // next run, which brackets the one second limit from both sides.
    engine.runFor(0.97);
    EXPECT_TRUE(ref);
    engine.runFor(0.05);
    EXPECT_FALSE(ref);
}

// A minimal singleton with no scene object behind it, so the first Instance call has to create
// one. kClassName supplies the first part of the created object's name.
class Service : public AutoCreatedSingletonBehaviour<Service> {
public:
    static constexpr std::string_view kClassName = "Service";
};

TEST_F(FrameTest, SingletonsFindCreateAndRemoveDuplicates) {
    Service* s = Service::Instance(engine);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "Service (AutoCreated)");
    EXPECT_EQ(Service::Instance(engine), s);
    engine.destroy(s->gameObject());
    // The destroyed object needs a frame to go before Instance is asked again. The new pointer is
    // not compared with the old one, since freed memory may be reused at the same address.
    engine.step();
    Service* again = Service::Instance(engine);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(engine.findObjectsOfType<Service>().size(), 1u);

    GameManager* gm = boot();
    // The duplicate is gone after one frame and the earlier manager stays, so pointers to it
    // remain good.
    engine.createObject("Second")->addComponent<GameManager>();
    engine.step();
    EXPECT_EQ(engine.findObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::Instance(engine), gm);
}

TEST(EditorStoreTest, FilePathsAndMissingOrEmptyFiles) {
    // The JSON store adds the extension only when it is absent, while the resource store keeps the
    // name as given.
    EXPECT_EQ(JsonDataStore::GetFilePath("Config"), "JsonData/Config.json");
    EXPECT_EQ(JsonDataStore::GetFilePath("Config.json"), "JsonData/Config.json");
    EXPECT_EQ(ResourceDataStore::GetFilePath("a/b.txt"), "Assets/Resources/Data/a/b.txt");

    const fs::path old = fs::current_path();
    const fs::path tmp = fs::temp_directory_path() / ("editorstore-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    // The stores use paths relative to the working directory, so the test moves into a scratch
    // folder and goes back before deleting it.
    fs::current_path(tmp);
    EXPECT_FALSE(ResourceDataStore::GetData("missing.txt"));
    ResourceDataStore::StoreData("empty.txt", "");
    EXPECT_FALSE(ResourceDataStore::GetData("empty.txt")) << "an empty file reads as none";
    EditorConfigData d;
    d.testSceneName = "Store";
    d.testScenePath = "levels/Store.json";
    JsonDataStore::StoreData("TemplateCustomData/EditorConfig.json", d);
    // The JSON store's relative path lands under the resource store's root, with the folders in
    // between created on the way.
    EXPECT_TRUE(fs::exists("Assets/Resources/Data/JsonData/TemplateCustomData/EditorConfig.json"));
    auto back = JsonDataStore::GetData<EditorConfigData>("TemplateCustomData/EditorConfig.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->testSceneName, "Store");
    fs::current_path(old);
    fs::remove_all(tmp);
}

}  // namespace
