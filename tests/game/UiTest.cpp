// Screen groups per game state, the screens' buttons, the money display and the money text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/frame/FrameComponents.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/ui/FormatMoneyText.h"
#include "game/ui/UIAlwaysOnGroup.h"
#include "game/ui/UIMainMenuGroup.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/SceneFile.h"

using namespace sp;
using namespace sp::game;

namespace {

// Every group starts hidden, as the scene leaves them before the first state arrives.
constexpr const char* kScreens = R"({"objects": [
  {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "UIManager": {"ref": "ui"}}]},
  {"id": "ui", "name": "UI", "components": [{"type": "UIManager",
      "MainMenuGroup": {"ref": "menu"}, "StartupAnimGroup": {"ref": "startup"}, "InGameGroup": {"ref": "play"},
      "PauseMenuGroup": {"ref": "pause"}, "LevelComplateGroup": {"ref": "done"},
      "GameOverMenuGroup": {"ref": "over"}, "AlwaysOnGroup": {"ref": "always"}}],
   "children": [
    {"id": "menu", "name": "menu", "active": false,
     "components": [{"type": "UIMainMenuGroup", "BtnTapToStart": {"ref": "tap"}}],
     "children": [{"id": "tap", "name": "tap", "components": [{"type": "UiButton"}]}]},
    {"id": "startup", "name": "startup", "active": false, "components": [{"type": "UIStartupAnim"}]},
    {"id": "play", "name": "play", "active": false,
     "components": [{"type": "UIInGameGroup", "HROffice": {"ref": "hr"}, "ManagerOffice": {"ref": "mo"},
                     "TxtFPS": {"ref": "fps"}, "Joystick": {"ref": "stick"}}],
     "children": [
       {"id": "hr", "name": "hr", "components": [{"type": "UIHROfficePanel"}]},
       {"id": "mo", "name": "mo", "components": [{"type": "UIUManagerPanel"}]},
       {"id": "fps", "name": "fps", "components": [{"type": "UiText"}]},
       {"id": "stick", "name": "stick", "components": [{"type": "UiJoystick"}]}]},
    {"id": "pause", "name": "pause", "active": false, "components": [{"type": "UIPauseMenuGroup"}]},
    {"id": "done", "name": "done", "active": false,
     "components": [{"type": "UILevelComplateGroup", "BtnNextLevel": {"ref": "next"}}],
     "children": [{"id": "next", "name": "next", "components": [{"type": "UiButton"}]}]},
    {"id": "over", "name": "over", "active": false,
     "components": [{"type": "UIGameOverMenuGroup", "BtnGameOver": {"ref": "again"}}],
     "children": [{"id": "again", "name": "again", "components": [{"type": "UiButton"}]}]},
    {"id": "always", "name": "always", "active": false,
     "components": [{"type": "UIAlwaysOnGroup", "TxtCurrency": {"ref": "money"}, "BtnSettings": {"ref": "settings"}}],
     "children": [
       {"id": "money", "name": "money", "components": [{"type": "UiText"}]},
       {"id": "settings", "name": "settings", "components": [{"type": "UiButton"}]}]}]}
]})";

// Probes are attached with addComponent<SwitchProbe>(), which passes no arguments, so they reach
// the test's list through this pointer. SetUp aims it at the fixture's vector; outside a test it
// is null.
std::vector<std::string>* gSwitches = nullptr;

// Notes "+name" / "-name" when its object is shown or hidden.
class SwitchProbe : public Component {
public:
    void onEnable() override { gSwitches->push_back("+" + gameObject()->name()); }
    void onDisable() override { gSwitches->push_back("-" + gameObject()->name()); }
};

// Holds one engine per test with the screens built from kScreens. gm and ui point at components of
// objects in that engine and stay null until load() has run, so a test has to call load() before
// it touches them or looks up an object.
class UiScreensTest : public ::testing::Test {
protected:
    // Group objects in the manager's field order.
    static constexpr const char* kGroupIds[] = {"menu", "startup", "play", "pause", "done", "over", "always"};

    // The component types have to be registered before load() parses the scene, because the JSON
    // names them by type string.
    void SetUp() override {
        gSwitches = &switches;
        registerFrameComponents(engine.registry());
        registerUiComponents(engine.registry());
    }
    // The vector dies with the fixture, so the global pointer is cleared rather than left dangling
    // for the next test.
    void TearDown() override { gSwitches = nullptr; }

    // Kept out of SetUp so that a test can first write saved values, as the money test does with
    // the currency key.
    void load() {
        engine.goLive(SceneFile::buildFromJson(engine, nlohmann::json::parse(kScreens), "screens.json", "Screens"));
        gm = GameManager::Instance(engine);
        ASSERT_NE(gm, nullptr);
        ui = gm->UIManager.get();
        ASSERT_NE(ui, nullptr);
        // Subscribed after goLive, so the list holds the state changes a test causes itself and
        // not anything broadcast while the scene came up.
        gm->OnGameStateChanged.add([this](GameState s) { broadcasts.push_back(s); });
    }

    GameObject* obj(const char* id) { return engine.findBySceneId(id); }
    // Reads the object's own flag and ignores its parents: a panel can count as shown here while
    // the play screen around it is hidden. Tests that need real visibility ask activeInHierarchy()
    // instead.
    bool shown(const char* id) { return obj(id)->activeSelf(); }
    // The two staff panels are children of the play screen but carry their own flags, so they are
    // set separately from the seven groups.
    void setAll(bool on) {
        for (const char* id : kGroupIds) obj(id)->setActive(on);
        obj("hr")->setActive(on);
        obj("mo")->setActive(on);
    }
    UiButton* button(const char* id) { return obj(id)->getComponent<UiButton>(); }
    std::string moneyText() { return obj("money")->getComponent<UiText>()->text; }

    Engine engine;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    std::vector<GameState> broadcasts;
    std::vector<std::string> switches;
};

TEST_F(UiScreensTest, EachStateShowsItsGroupAndLeavesTheDashedOnesAlone) {
    load();
    // Per group in field order: '1' shown, '0' hidden, '-' as it was. Last two: the staff panels.
    struct Row {
        // A plain int, so that the table can also hold 7 and -1, which name no state.
        int state;
        const char* groups;
        const char* panels;
    };
    const Row rows[] = {
        {0, "000000-", "--"},   // None
        {1, "1000001", "--"},   // MainMenu
        {2, "010000-", "--"},   // StartupAnim
        {3, "001000-", "00"},   // InGame: play on, both panels closed
        {4, "000100-", "--"},   // Pause
        {5, "000010-", "--"},   // LevelComplate
        {6, "000001-", "--"},   // GameOver
        {7, "-------", "--"},   // outside the enumeration
        {-1, "-------", "--"},
    };
    for (const Row& row : rows) {
        // Each row runs from both starting points, because one run could not tell '-' from a fixed
        // value: a group left alone while hidden looks the same as one that was hidden on purpose.
        for (bool before : {false, true}) {
            SCOPED_TRACE("state " + std::to_string(row.state) + (before ? ", all shown before" : ", all hidden before"));
            setAll(before);
            // Calls the manager's handler directly instead of going through GameManager, so
            // out-of-range values reach it and the same state can be applied twice in a row.
            ui->OnGameStateChanged(static_cast<GameState>(row.state));
            // For the row "000000-" with everything shown before, the first six groups must end
            // hidden and "always" must still be shown; with everything hidden before, all seven
            // end hidden.
            auto expect = [&](char c) { return c == '-' ? before : c == '1'; };
            for (int g = 0; g < 7; ++g) EXPECT_EQ(shown(kGroupIds[g]), expect(row.groups[g])) << kGroupIds[g];
            EXPECT_EQ(shown("hr"), expect(row.panels[0]));
            EXPECT_EQ(shown("mo"), expect(row.panels[1]));
        }
    }
}

TEST_F(UiScreensTest, GroupsSwitchInFieldOrderAndThePanelsCloseRightAfterThePlayScreen) {
    load();
    setAll(true);
    for (const char* id : {"menu", "startup", "play", "hr", "mo", "pause", "done", "over", "always"})
        obj(id)->addComponent<SwitchProbe>();
    // Drops whatever attaching the probes to active objects has recorded, so the list starts with
    // the state change under test.
    switches.clear();

    ui->OnGameStateChanged(GameState::InGame);
    // The play screen was already on, so it records nothing, and "always" is left alone by this
    // state. The panels' entries sit between "-startup" and "-pause", which is the play screen's
    // place in the field order.
    EXPECT_EQ(switches, (std::vector<std::string>{"-menu", "-startup", "-hr", "-mo", "-pause", "-done", "-over"}));

    setAll(false);
    switches.clear();
    ui->OnGameStateChanged(GameState::MainMenu);
    // Objects that are already hidden record nothing when hidden again, so just the two groups
    // that come on appear.
    EXPECT_EQ(switches, (std::vector<std::string>{"+menu", "+always"}));
}

TEST_F(UiScreensTest, TapToStartOpensPlayWithClosedPanelsAndKeepsTheMoney) {
    load();
    gm->SetState(GameState::MainMenu);
    EXPECT_TRUE(shown("menu"));
    EXPECT_TRUE(shown("always"));
    // Panels left open by the last round of play.
    obj("hr")->setActive(true);
    obj("mo")->setActive(true);
    // Forgets the MainMenu broadcast, so that the check below sees exactly what the tap caused.
    broadcasts.clear();

    EXPECT_TRUE(button("tap")->click());

    EXPECT_EQ(gm->CurrentGameState, GameState::InGame);
    EXPECT_EQ(broadcasts, std::vector<GameState>{GameState::InGame});
    EXPECT_FALSE(shown("menu"));
    EXPECT_TRUE(obj("play")->activeInHierarchy());
    EXPECT_FALSE(shown("hr"));
    EXPECT_FALSE(shown("mo"));
    EXPECT_TRUE(obj("always")->activeInHierarchy());
    EXPECT_NE(ui->InGameGroup->Joystick.get(), nullptr);
}

TEST_F(UiScreensTest, TapToStartDuringPlayChangesNothing) {
    load();
    gm->SetState(GameState::InGame);
    obj("menu")->setActive(true);  // a menu somehow still on screen
    obj("hr")->setActive(true);
    broadcasts.clear();

    // The press itself still counts as taken; it is the state that must not move, so no broadcast
    // follows.
    EXPECT_TRUE(button("tap")->click());

    EXPECT_EQ(gm->CurrentGameState, GameState::InGame);
    EXPECT_TRUE(broadcasts.empty());
    EXPECT_TRUE(shown("hr"));  // no re-run of the InGame row
}

TEST_F(UiScreensTest, EndScreenButtonsReloadTheLevel) {
    struct Case {
        GameState screenState;
        const char* screen;
        const char* btn;
        int levelAfter;
    };
    // Both cases start at level 1: finishing the level moves the saved level to 2, while game over
    // keeps it at 1.
    const Case cases[] = {
        {GameState::LevelComplate, "done", "next", 2},
        {GameState::GameOver, "over", "again", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // A new engine per case, since the first one raises the saved level and the second expects
        // to start from an untouched save.
        Engine fresh;
        registerFrameComponents(fresh.registry());
        registerUiComponents(fresh.registry());
        fresh.goLive(SceneFile::buildFromJson(fresh, nlohmann::json::parse(kScreens), "screens.json", "Screens"));
        GameManager* g = GameManager::Instance(fresh);
        g->SetState(c.screenState);
        ASSERT_TRUE(fresh.findBySceneId(c.screen)->activeSelf());

        EXPECT_TRUE(fresh.findBySceneId(c.btn)->getComponent<UiButton>()->click());

        EXPECT_EQ(UserData::GetLevel(fresh), c.levelAfter);
        EXPECT_EQ(g->CurrentGameState, GameState::None);
        EXPECT_FALSE(fresh.findBySceneId(c.screen)->activeSelf());  // None hides every screen at once
    }
}

TEST_F(UiScreensTest, MoneyDisplayShowsTheSavedTotalFromItsFirstFrameAndRefreshesOnEveryChange) {
    engine.prefs().setInt(UserData::_currencyKey, 1500);
    load();
    gm->SetState(GameState::MainMenu);
    // The display fills in its text on its first frame, so one step is needed before reading it.
    engine.step();
    EXPECT_EQ(moneyText(), "1.50K");

    UserData::UpdateCurrency(engine, -600, false);  // spending refreshes as well
    // 1500 - 600 leaves 900, which is below 1000 and therefore shown without a unit.
    EXPECT_EQ(moneyText(), "900");

    // The amount passed is ignored: the display always reads the stored total.
    UserData::OnCurrencyChanged(engine).raise(123456);
    EXPECT_EQ(moneyText(), "900");

    // The display stays on in later states and keeps listening.
    gm->SetState(GameState::InGame);
    UserData::UpdateCurrency(engine, 100, false);
    // 900 + 100 reaches exactly 1000, the smallest amount written with K.
    EXPECT_EQ(moneyText(), "1.00K");
}

// A second title screen on the scene's button, a second money display and a second manager: when
// they go, their subscriptions go with them, while the button, the balance and the broadcast stay.
TEST_F(UiScreensTest, ScreenSubscriptionsEndWithTheirOwners) {
    load();
    gm->SetState(GameState::MainMenu);  // the title screen wakes and wires its button
    engine.step();
    UiButton* tap = button("tap");
    // The counts are taken as a baseline and compared by difference, so the test does not depend
    // on how many listeners the scene has of its own.
    const std::size_t clicks = tap->onClick.size();
    const std::size_t states = gm->OnGameStateChanged.size();
    const std::size_t money = UserData::OnCurrencyChanged(engine).size();

    // Created inactive so that the button reference is in place before the components wake;
    // setActive(true) below then lets all three subscribe, each to a different event.
    GameObject* extra = engine.createObject("Extra", nullptr, false);
    extra->addComponent<UIMainMenuGroup>()->BtnTapToStart = tap;
    extra->addComponent<UIAlwaysOnGroup>();
    extra->addComponent<UIManager>();
    extra->setActive(true);
    EXPECT_EQ(tap->onClick.size(), clicks + 1);
    EXPECT_EQ(gm->OnGameStateChanged.size(), states + 1);
    EXPECT_EQ(UserData::OnCurrencyChanged(engine).size(), money + 1);

    engine.destroy(extra);
    // The step lets the destruction run its course before the listeners are counted again.
    engine.step();
    EXPECT_EQ(tap->onClick.size(), clicks);
    EXPECT_EQ(gm->OnGameStateChanged.size(), states);
    EXPECT_EQ(UserData::OnCurrencyChanged(engine).size(), money);

    int pressed = 0;
    GameEvents::Of(engine).OnButtonPressed.add([&](const std::string&) { ++pressed; });
    // Raises the event directly. Each title screen still listening would report one press, so a
    // subscription left behind by the extra one would make the count 2.
    tap->onClick.raise();
    EXPECT_EQ(pressed, 1) << "only the scene's own title screen still listens";
}

TEST(FormatMoneyText, PlainThousandsAndMillions) {
    struct Case {
        int value;
        char separator;
        const char* text;
    };
    // The unit follows from the value before rounding: plain below 1000, K with two decimals up to
    // 999999, M with three decimals from 1000000. So 1234567 becomes 1.234567 and rounds to
    // 1.235M, and the largest int gives 2147.484M.
    const Case cases[] = {
        {0, '.', "0"},
        {999, '.', "999"},
        {-5, '.', "-5"},
        {-1500, '.', "-1500"},  // negatives stay plain
        {1000, '.', "1.00K"},
        {1500, '.', "1.50K"},
        {1005, '.', "1.00K"},  // 1.005f lies just below 1.005
        {999999, '.', "1000.00K"},  // the rounding carries, the unit stays K
        {1000000, '.', "1.000M"},
        {1234567, '.', "1.235M"},
        {2147483647, '.', "2147.484M"},
        {1500, ',', "1,50K"},
        {1000000, ',', "1,000M"},
        {999, ',', "999"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMoneyText(c.value, c.separator), c.text) << c.value << " '" << c.separator << "'";
}

TEST(FormatMoneyText, UnreadableLocaleFallsBackToPoint) {
    const char* old = std::getenv("LC_ALL");
    // Copies the text, because the pointer from getenv may no longer be valid after setenv. The
    // optional keeps an unset variable apart from one set to an empty string.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("LC_ALL", "xx_XX.not-a-locale", 1);
    // EXPECT and not ASSERT: the test must go on after a failure so that LC_ALL is put back for
    // the tests that follow in this process.
    EXPECT_EQ(readDecimalSeparator(), '.');
    if (saved)
        ::setenv("LC_ALL", saved->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
