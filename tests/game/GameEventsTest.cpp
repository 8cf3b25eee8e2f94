// The game's announcements for the front ends: money gained and spent, items landing on and
// leaving a stack, screen buttons pressed. Each is raised once the change is stored.
#include <climits>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "game/agents/Customer.h"
#include "game/characters/ComicBook.h"
#include "game/characters/GameCard.h"
#include "game/frame/GameEvents.h"
#include "game/frame/UserData.h"
#include "game/ui/UIMainMenuGroup.h"
#include "platform/Prefs.h"

using namespace sp;
using namespace sp::game;

namespace {

TEST(GameEventsMoney, GainedAndSpentSayWhatTheBalanceDid) {
    struct Case {
        const char* what;
        int balance;
        int amount;
        bool reset;
        std::vector<int> gained, spent;
    };
    // The lists hold what the balance really moved by, not what was asked for. At INT_MAX - 5 a
    // gain of 10 has room for only 5, so 5 is announced. A reset expects silence even with 500 on
    // the balance or an amount passed along.
    const Case cases[] = {
        {"a bill picked up", 100, 10, false, {10}, {}},
        {"a step of a count-down", 100, -30, false, {}, {30}},
        {"a refresh", 100, 0, false, {}, {}},
        {"a reset", 500, 0, true, {}, {}},
        {"a reset that discards an amount", 500, 40, true, {}, {}},
        {"a gain held at the limit", INT_MAX - 5, 10, false, {5}, {}},
        {"spending past the bottom", INT_MIN + 5, -10, false, {}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine per case, so neither a balance nor a handler carries over to the next.
        Engine engine;
        // Written straight to the prefs before any handler is attached, so the starting balance
        // can't show up as a gain.
        engine.prefs().setInt(UserData::_currencyKey, c.balance);
        std::vector<int> gained, spent;
        int seen = 0;
        GameEvents& events = GameEvents::Of(engine);
        events.OnMoneyGained.add([&](int a) {
            gained.push_back(a);
            // Reading the balance inside the handler is what pins the order: if the event came
            // before the store, this would catch the old value.
            seen = UserData::GetCurrency(engine);
        });
        events.OnMoneySpent.add([&](int a) {
            spent.push_back(a);
            seen = UserData::GetCurrency(engine);
        });

        UserData::UpdateCurrency(engine, c.amount, c.reset);

        EXPECT_EQ(gained, c.gained);
        EXPECT_EQ(spent, c.spent);
        // In the silent cases no handler ran and `seen` is still 0, which says nothing about the
        // balance.
        if (!gained.empty() || !spent.empty()) {
            EXPECT_EQ(seen, UserData::GetCurrency(engine)) << "raised after the store";
        }
    }
}

class GameEventsItems : public sp::game::testing::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        player = makeCharacter<Player>("Player", {0, 0, 0});
        customer = makeCharacter<Customer>("Customer", {2, 0, 0});
        engine.step();
        GameEvents& events = GameEvents::Of(engine);
        // Both handlers write to one list, so the order between landings and leavings is checked
        // too. An entry reads name, item type as a number, then the stack's size as the handler
        // finds it: "placed Player 1 with 1".
        events.OnItemPlaced.add([this](const Character& c, ItemType t) {
            heard.push_back("placed " + c.gameObject()->name() + " " + std::to_string(int(t)) + " with " +
                            std::to_string(c.Items.size()));
        });
        events.OnItemTaken.add([this](const Character& c, ItemType t) {
            heard.push_back("taken " + c.gameObject()->name() + " " + std::to_string(int(t)) + " leaving " +
                            std::to_string(c.Items.size()));
        });
    }
    // Sixty frames, enough for an item handed over to finish its flight and land.
    void second() {
        for (int i = 0; i < 60; ++i) engine.step();
    }

    Player* player = nullptr;
    Customer* customer = nullptr;
    std::vector<std::string> heard;
};

TEST_F(GameEventsItems, LandingAndLeavingAreAnnouncedWithTheCharacterOnceTheStackHoldsIt) {
    player->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
    customer->AddItemList(makeItem<GameCard>(ItemType::GameCard));
    EXPECT_TRUE(heard.empty()) << "a hand-over is not a landing";
    second();
    EXPECT_EQ(heard, (std::vector<std::string>{"placed Player 1 with 1", "placed Customer 2 with 1"}));

    heard.clear();
    EXPECT_EQ(player->RemoveItemList(ItemType::GameCard), nullptr);  // not its kind: nothing leaves
    EXPECT_TRUE(heard.empty());
    ASSERT_NE(player->RemoveItemList(ItemType::ComicBook), nullptr);
    // No frame runs after the removal, so the announcement has to come from within the call
    // itself.
    EXPECT_EQ(heard, std::vector<std::string>{"taken Player 1 leaving 0"});
}

TEST_F(GameEventsItems, ClearingAnnouncesEveryLandedItemAndNotTheOneInTheAir) {
    makePools();
    for (int i = 0; i < 2; ++i) {
        customer->AddItemList(makeItem<GameCard>(ItemType::GameCard));
        // Each card lands before the next is handed over, so exactly two are on the stack when the
        // third takes off.
        second();
    }
    customer->AddItemList(makeItem<GameCard>(ItemType::GameCard));  // still flying when cleared
    // Drops the two "placed" entries, leaving only what the clearing announces.
    heard.clear();

    customer->CleaItems();

    // Both entries say 0: the stack is already empty when the first is raised. Announcing during a
    // one-by-one removal would give 1, then 0. The flying card would show as a third entry.
    EXPECT_EQ(heard, std::vector<std::string>(2, "taken Customer 2 leaving 0"));
}

TEST(GameEventsButtons, APressIsAnnouncedByNameBeforeItsHandlerRunsAndOnlyWhileTheScreenLives) {
    Engine engine;
    auto* gm = engine.createObject("GameManager")->addComponent<GameManager>();
    // Created switched off, so the group has its button assigned before it is first active.
    GameObject* menu = engine.createObject("Menu", nullptr, false);
    auto* button = engine.createObject("BtnTapToStart", menu)->addComponent<UiButton>();
    menu->addComponent<UIMainMenuGroup>()->BtnTapToStart = button;
    menu->setActive(true);
    std::vector<std::string> heard;
    GameEvents::Of(engine).OnButtonPressed.add([&](const std::string& name) {
        // The press moves the game to InGame, so the state read here tells whether the button's
        // own handler has run yet.
        heard.push_back(name + (gm->CurrentGameState == GameState::InGame ? " after" : " before"));
    });

    button->gameObject()->setName("StartButton");  // the name at the press counts
    ASSERT_TRUE(button->click());
    EXPECT_EQ(heard, std::vector<std::string>{"StartButton before"});
    EXPECT_EQ(gm->CurrentGameState, GameState::InGame);

    heard.clear();
    button->interactable = false;
    EXPECT_FALSE(button->click());
    // Pressable again, so the silence below can only come from the screen being gone. The list is
    // checked once at the end, for the refused press and the last one together.
    button->interactable = true;
    // The button outlives its screen: no more announcements.
    button->gameObject()->setParent(nullptr, true);
    engine.destroy(menu);
    engine.step();
    // The press itself is still accepted; only its announcement went with the screen.
    EXPECT_TRUE(button->click());
    EXPECT_TRUE(heard.empty());
}

}  // namespace
