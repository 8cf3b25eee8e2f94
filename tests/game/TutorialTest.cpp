// The tutorial on a small store of its own (tests/game/levels/Tutorial.json): a pile of fifteen
// bills, a comic shelf for 100, a comic machine for 50 that its purchase shows, the register.
// The game boots as the front ends boot it. From a fresh game to the first customer; the money
// total that must be exactly 150; three comics; the resumed and finished games, and what the
// order of the first frames in the scene file does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Game.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/InteractableState.h"
#include "game/stations/Machine.h"
#include "game/stations/Shelf.h"
#include "game/ui/TutorialManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

using namespace sp;
using namespace sp::game;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

constexpr const char* kStep = "Tutorial";

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tutorial-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        for (const char* f : {"Main.json", "LoadScene.json"})
            fs::copy_file(fs::path(STACKSHOP_SOURCE_DIR) / "levels" / f, dir / f, fs::copy_options::overwrite_existing);
        std::ifstream in(fs::path(STACKSHOP_SOURCE_DIR) / "tests/game/levels/Tutorial.json");
        level = json::parse(in);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Boots the game on the level (as it stands in `level`) and runs until the level's first
    /// frame is over.
    void boot() {
        std::ofstream(dir / "Store.json") << level.dump();
        game::boot(engine, dir.string());
        for (int i = 0; i < 600 && !tutorial; ++i) {
            engine.step();
            tutorial = engine.findObjectOfType<TutorialManager>();
        }
        ASSERT_NE(tutorial, nullptr) << "the level never loaded";
        engine.step();
        gm = GameManager::Instance(engine);
        player = gm->Player.get();
        shelf = tutorial->BookShelf->getComponent<Shelf>();
        machine = tutorial->ComicMachine->getComponent<Machine>();
        reg = tutorial->CashRegister->getComponent<CashRegister>();
    }
    /// The main menu's tap: play begins.
    void play() { gm->SetState(GameState::InGame); }

    std::optional<int> step() {
        PrefsStore& prefs = engine.prefs();
        return prefs.hasKey(kStep) ? std::optional<int>(prefs.getInt(kStep)) : std::nullopt;
    }
    std::string text() const { return tutorial->TxtTutorial->text; }
    bool textShown() const { return tutorial->TxtTutorial->visible(); }
    bool arrowShown() const { return tutorial->TutorialArrow->activeInHierarchy(); }
    std::string target() const { return tutorial->_target ? tutorial->_target->name() : ""; }
    int money() { return UserData::GetCurrency(engine); }

    /// Steers the player with the joystick to `to` (x and z), or until `stop` holds, then lets go.
    void walkTo(glm::vec3 to, const std::function<bool()>& stop = nullptr) {
        UiJoystick* stick = engine.findObjectOfType<UiJoystick>();
        ASSERT_NE(stick, nullptr);
        for (int i = 0; i < 1500; ++i) {
            const glm::vec3 p = player->gameObject()->position();
            glm::vec2 d(to.x - p.x, to.z - p.z);
            if (glm::length(d) < 0.15f || (stop && stop())) break;
            d /= std::max(glm::length(d), 1.0f);
            stick->setInput(d.x, d.y);
            engine.step(Clock::kFixedDeltaTime);
        }
        stick->release();
        engine.step(Clock::kFixedDeltaTime);
        engine.step(Clock::kFixedDeltaTime);
    }
    /// Runs until `done` holds (at most `seconds`).
    template <class F>
    bool waitFor(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Clock::kFixedDeltaTime) && !done(); ++i)
            engine.step(Clock::kFixedDeltaTime);
        return done();
    }

    fs::path dir;
    json level;
    Engine engine;
    GameManager* gm = nullptr;
    TutorialManager* tutorial = nullptr;
    Player* player = nullptr;
    Shelf* shelf = nullptr;
    Machine* machine = nullptr;
    CashRegister* reg = nullptr;
};

TEST_F(TutorialTest, AFreshGameIsGuidedFromTheStartingMoneyToTheFirstCustomer) {
    engine.prefs().setInt("CurrencyInt", 500);
    boot();
    EXPECT_EQ(money(), 0) << "a fresh tutorial starts with nothing";
    EXPECT_TRUE(tutorial->Money->activeInHierarchy());
    EXPECT_EQ(text(), "GET THE MONEY");
    EXPECT_TRUE(textShown());
    EXPECT_TRUE(arrowShown());
    EXPECT_EQ(target(), "StartingMoney");
    EXPECT_EQ(step(), std::nullopt) << "not written before the first step is done";
    play();

    // Every bill of the pile: nothing happens until the total is exactly 150.
    std::vector<std::pair<int, std::string>> seen;
    auto sub = UserData::OnCurrencyChanged(engine).subscribe([&](int) { seen.emplace_back(money(), text()); }, nullptr);
    walkTo(tutorial->Money->position());
    ASSERT_TRUE(waitFor([&] { return money() == 150; }, 3.0)) << money();
    ASSERT_EQ(seen.size(), 15u);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].second, "GET THE MONEY") << seen[i].first;
    EXPECT_EQ(text(), "BUY THE SHELF");
    EXPECT_EQ(target(), "ComicShelf");
    EXPECT_EQ(step(), 1);
    sub.reset();

    // The shelf's pad.
    walkTo(shelf->gameObject()->position());
    ASSERT_TRUE(waitFor([&] { return shelf->CurrentState == InteractableState::Active; }, 10.0));
    EXPECT_EQ(text(), "BUY THE MACHINE");
    EXPECT_EQ(target(), "ComicMachine");
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(machine->gameObject()->activeInHierarchy()) << "the shelf's purchase shows the machine";
    EXPECT_EQ(money(), 50);

    // The machine's pad; standing there, the comics come one by one.
    walkTo(machine->gameObject()->position());
    ASSERT_TRUE(waitFor([&] { return machine->CurrentState == InteractableState::Active; }, 10.0));
    EXPECT_EQ(text(), "GET THE COMICS");
    EXPECT_EQ(target(), "ComicMachine") << "the arrow stays on the machine";
    EXPECT_EQ(step(), 3);
    ASSERT_TRUE(waitFor([&] { return player->ItemsCount.size() == 2; }, 10.0));
    EXPECT_EQ(text(), "GET THE COMICS") << "two are not enough";
    EXPECT_EQ(step(), 3);
    ASSERT_TRUE(waitFor([&] { return player->ItemsCount.size() == 3; }, 5.0));
    EXPECT_EQ(text(), "GO TO SHELF");
    EXPECT_EQ(target(), "ComicShelf");
    EXPECT_TRUE(arrowShown());
    EXPECT_EQ(step(), 4);

    // Into the bought shelf: the arrow goes at once, the register's step follows 0.3 s later.
    const int out = static_cast<int>(player->ItemsCount.size());
    EXPECT_LE(out, 5);
    walkTo(shelf->gameObject()->position() + glm::vec3(0.0f, 0.0f, -0.6f),
           [&] { return tutorial->isInvoking("GoToCashRegister"); });
    ASSERT_TRUE(tutorial->isInvoking("GoToCashRegister"));
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(step(), 4);
    ASSERT_TRUE(waitFor([&] { return step() == 5; }, 0.5));
    EXPECT_EQ(text(), "GO TO CASH REGISTER");
    EXPECT_EQ(target(), "CashRegister");
    EXPECT_TRUE(arrowShown());

    // At the register, the wait for the first customer.
    walkTo(reg->gameObject()->position() + glm::vec3(0.0f, 0.0f, -1.2f));
    ASSERT_TRUE(waitFor([&] { return text() == "WAIT CUSTOMER"; }, 2.0));
    EXPECT_FALSE(arrowShown());
    EXPECT_TRUE(textShown());
    ASSERT_TRUE(waitFor([&] { return step() == 6; }, 30.0)) << "no customer came";
    EXPECT_EQ(reg->Customers.size(), 1u) << "ended by the first customer joining the queue";
    EXPECT_FALSE(arrowShown());
    EXPECT_FALSE(textShown());
    EXPECT_FALSE(tutorial->enabled());
}

TEST_F(TutorialTest, OnlyATotalOfExactlyOneHundredFiftyMovesOn) {
    boot();
    struct Case {
        int add;
        std::optional<int> step;
        const char* text;
    };
    // 140 does nothing, 160 jumps past 150 and never equals it, 150 (back down) moves on.
    for (const Case k : {Case{140, std::nullopt, "GET THE MONEY"}, Case{20, std::nullopt, "GET THE MONEY"},
                         Case{-10, 1, "BUY THE SHELF"}}) {
        UserData::UpdateCurrency(engine, k.add, false);
        SCOPED_TRACE(money());
        EXPECT_EQ(step(), k.step);
        EXPECT_EQ(text(), k.text);
    }
    EXPECT_EQ(target(), "ComicShelf");

    // At step 3, 150 again takes it back to the shelf (whatever the step, as designed).
    engine.prefs().setInt(kStep, 3);
    tutorial->_target = tutorial->ComicMachine;
    UserData::UpdateCurrency(engine, -150, false);
    UserData::UpdateCurrency(engine, 150, false);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(text(), "BUY THE SHELF");
    EXPECT_EQ(target(), "ComicShelf");
    EXPECT_TRUE(arrowShown());
}

TEST_F(TutorialTest, TheThirdComicOnThePlayersStackSendsItToTheShelf) {
    boot();
    tutorial->OnBuyTheMachine();
    ObjectPoolingManager* pools = gm->ObjectPoolingManager.get();
    struct Case {
        int carried, step;
        const char* text;
    };
    for (const Case k : {Case{1, 3, "GET THE COMICS"}, Case{2, 3, "GET THE COMICS"}, Case{3, 4, "GO TO SHELF"}}) {
        player->AddItemList(pools->GetItemFromPool(ItemType::ComicBook));
        SCOPED_TRACE(k.carried);
        EXPECT_EQ(step(), k.step) << "counted while still in the air";
        EXPECT_EQ(text(), k.text);
    }
    // A fourth is not exactly three: no step.
    engine.prefs().setInt(kStep, 3);
    player->AddItemList(pools->GetItemFromPool(ItemType::ComicBook));
    EXPECT_EQ(step(), 3);
}

TEST_F(TutorialTest, WalkingIntoTheShelfOrTheRegisterActsOnlyAtItsOwnStep) {
    boot();
    // At step 1, the shelf and the register only hide the arrow.
    engine.prefs().setInt(kStep, 1);
    shelf->OnPlayerIn.raise();
    engine.runFor(0.5);
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(step(), 1);
    reg->OnPlayerIn.raise();
    EXPECT_EQ(text(), "GET THE MONEY");

    // At step 4, the register's step comes 0.3 s after walking into the shelf.
    engine.prefs().setInt(kStep, 4);
    tutorial->OnComicsBuy();  // nothing carried: no step
    shelf->OnPlayerIn.raise();
    engine.runFor(0.25);
    EXPECT_EQ(step(), 4);
    EXPECT_FALSE(arrowShown());
    engine.runFor(0.1);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(text(), "GO TO CASH REGISTER");
    reg->OnPlayerIn.raise();
    EXPECT_EQ(text(), "WAIT CUSTOMER");

    // Finished within the 0.3 s: the register's step does not come back.
    engine.prefs().setInt(kStep, 4);
    shelf->OnPlayerIn.raise();
    tutorial->OnCustomer();
    engine.runFor(0.5);
    EXPECT_EQ(step(), 6);
    EXPECT_FALSE(textShown());
    EXPECT_FALSE(arrowShown());
}

// What the next start shows after a game left at each step, with what it had bought. The level
// puts the player (and the tutorial) before the shelf and the shelf before the machine, so the
// tutorial's first frame comes first and the shelf's restore before the machine's.
struct Resume {
    std::optional<int> saved;
    bool shelfBought, machineBought;
    std::optional<int> step;  // saved after the first frames
    const char* text;         // nullptr: no tutorial shown
    const char* target;
};

class TutorialResumeTest : public TutorialTest, public ::testing::WithParamInterface<Resume> {
protected:
    void bought(bool shelfBought, bool machineBought) {
        PrefsStore& prefs = engine.prefs();
        if (shelfBought) prefs.setInt("1ShelfCurrentState", 1), prefs.setInt("1ShelfCostInt", 0);
        if (machineBought) prefs.setInt("1MachinebhhCurrentState", 1), prefs.setInt("1MachinekhbgkgfCostInt", 0);
    }
};

TEST_P(TutorialResumeTest, LandsOnTheStepThatMatchesWhatIsBought) {
    const Resume k = GetParam();
    if (k.saved) engine.prefs().setInt(kStep, *k.saved);
    bought(k.shelfBought, k.machineBought);
    engine.prefs().setInt("CurrencyInt", 70);
    boot();
    EXPECT_EQ(step(), k.step);
    EXPECT_EQ(tutorial->enabled(), k.text != nullptr);
    EXPECT_EQ(textShown(), k.text != nullptr);
    EXPECT_EQ(arrowShown(), k.text != nullptr);
    if (k.text) {
        EXPECT_EQ(text(), k.text);
        EXPECT_EQ(target(), k.target);
    }
    const bool fresh = !k.saved || *k.saved == 0;
    EXPECT_EQ(money(), fresh ? 0 : 70) << "only a fresh tutorial resets the money";
    EXPECT_EQ(tutorial->Money->activeInHierarchy(), fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialResumeTest,
    ::testing::Values(Resume{std::nullopt, false, false, std::nullopt, "GET THE MONEY", "StartingMoney"},
                      Resume{0, false, false, 0, "GET THE MONEY", "StartingMoney"},
                      Resume{1, false, false, 1, "BUY THE SHELF", "ComicShelf"},
                      Resume{1, true, false, 2, "BUY THE MACHINE", "ComicMachine"},
                      Resume{2, true, false, 2, "BUY THE MACHINE", "ComicMachine"},
                      Resume{3, true, true, 3, "GET THE COMICS", "ComicMachine"},
                      Resume{4, true, true, 3, "GET THE COMICS", "ComicMachine"},
                      Resume{5, true, true, 5, nullptr, nullptr},
                      Resume{6, true, true, 6, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Resume>& info) {
        const Resume& k = info.param;
        return std::string(k.saved ? "Saved" + std::to_string(*k.saved) : "NothingSaved") +
               (k.machineBought ? "ShelfAndMachineBought" : k.shelfBought ? "ShelfBought" : "NothingBought");
    });

TEST_F(TutorialTest, WithThePlayerAfterItsStationsInTheSceneAFinishedTutorialWouldComeBack) {
    // The order the level relies on, turned round: the player (and the tutorial) last. The
    // stations' restores then reach the tutorial before its own first frame.
    auto& objects = level["objects"];
    auto it = std::find_if(objects.begin(), objects.end(), [](const json& o) { return o["name"] == "Player"; });
    json p = *it;
    objects.erase(it);
    objects.push_back(p);
    engine.prefs().setInt(kStep, 6);
    engine.prefs().setInt("1ShelfCurrentState", 1);
    engine.prefs().setInt("1MachinebhhCurrentState", 1);
    boot();
    EXPECT_EQ(step(), 3) << "the restores overwrote the finished step";
    EXPECT_TRUE(textShown());
    EXPECT_EQ(text(), "GET THE COMICS");
}

}  // namespace
