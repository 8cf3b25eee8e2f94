// Which sounds the desktop plays for what the game announces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "app/desktop/SoundCues.h"
#include "game/Game.h"
#include "game/agents/Customer.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

using namespace sp;
using namespace sp::desktop;
namespace fs = std::filesystem;

namespace {

using Sounds = std::vector<Sound>;

TEST(DesktopSoundCues, EachGameEventPlaysItsSoundOnceAndTheRestAreSilent) {
    Engine engine;
    // Item events carry the character they happened to. With one of each kind here, the cases can
    // show that only an item placed on the player is heard.
    auto* player = engine.createObject("Player")->addComponent<game::Player>();
    auto* customer = engine.createObject("Customer")->addComponent<game::Customer>();
    SoundCues cues;
    cues.listen(engine);
    // The same per-engine events the cues have just been attached to, so raising one here reaches
    // them directly, without running the game.
    game::GameEvents& events = game::GameEvents::Of(engine);

    struct Case {
        const char* what;
        std::function<void()> raise;
        Sounds expected;
    };
    // One SoundCues serves all the cases in turn. Sounds pile up until take(), a repeat before
    // then adds nothing (two bills give one BillPickup), and the result doesn't follow the order
    // of raising: the button is raised before the bill but listed after it.
    const Case cases[] = {
        {"money gained", [&] { events.OnMoneyGained.raise(10); }, {Sound::BillPickup}},
        {"money spent", [&] { events.OnMoneySpent.raise(10); }, {}},
        {"a purchase", [&] { events.OnPurchaseCompleted.raise("Shelf"); }, {Sound::Purchase}},
        {"a button", [&] { events.OnButtonPressed.raise("BtnTapToStart"); }, {Sound::Button}},
        {"a pad counting down", [&] { events.OnPadCountingDown.raise(90); }, {}},
        {"an item on the player", [&] { events.OnItemPlaced.raise(*player, game::ItemType::Figure); }, {Sound::ItemLand}},
        {"an item on a customer", [&] { events.OnItemPlaced.raise(*customer, game::ItemType::Figure); }, {}},
        {"an item off the player", [&] { events.OnItemTaken.raise(*player, game::ItemType::Figure); }, {}},
        {"two bills in one frame",
         [&] {
             events.OnMoneyGained.raise(10);
             events.OnMoneyGained.raise(10);
         },
         {Sound::BillPickup}},
        {"a button and a bill",
         [&] {
             events.OnButtonPressed.raise("B");
             events.OnMoneyGained.raise(10);
         },
         {Sound::BillPickup, Sound::Button}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.raise();
        EXPECT_EQ(cues.take(), c.expected);
        // The second take() also proves that nothing carries over into the next case.
        EXPECT_TRUE(cues.take().empty()) << "each sound is taken once";
    }
}

TEST(DesktopSoundCues, ANewEngineIsHeardAndTheOldOneNoLonger) {
    SoundCues cues;
    // On the heap so that it can be destroyed in mid-test, while the cues and the second engine
    // live on.
    auto first = std::make_unique<Engine>();
    cues.listen(*first);
    game::GameEvents::Of(*first).OnMoneyGained.raise(10);  // called for, never taken
    Engine second;
    // Switching engines drops the sound still waiting from the first one, so the next take() is
    // empty.
    cues.listen(second);
    EXPECT_TRUE(cues.take().empty());
    // Raised on the old engine after the switch: the cues must have let go of its events, not just
    // cleared what was waiting.
    game::GameEvents::Of(*first).OnMoneyGained.raise(10);
    EXPECT_TRUE(cues.take().empty());
    first.reset();  // the old engine may die after the switch
    game::GameEvents::Of(second).OnMoneyGained.raise(10);
    EXPECT_EQ(cues.take(), Sounds{Sound::BillPickup});
}

// The real game, with the money text renamed in its scene: the sounds come from the game's
// events, not from names, so they still play.
TEST(DesktopSoundCues, RenamingTheMoneyTextDoesNotSilenceTheGame) {
    // The process id keeps test processes running at the same time out of each other's directory.
    // The scene is edited in this copy, so the source tree stays as it is.
    const fs::path levels = fs::temp_directory_path() / ("cues-levels-" + std::to_string(::getpid()));
    fs::remove_all(levels);
    // Without the recursive option this copies the directory's own files but not its
    // subdirectories.
    fs::copy(fs::path(STACKSHOP_SOURCE_DIR) / "levels", levels);
    std::stringstream text;
    text << std::ifstream(levels / "Main.json").rdbuf();
    std::string main = text.str();
    // The key and the quotes are part of the pattern, so a mention of the name elsewhere in the
    // scene doesn't match.
    const std::string from = "\"name\": \"TxtCurrency\"";
    ASSERT_NE(main.find(from), std::string::npos) << "the scene's money text has moved; update this test";
    main.replace(main.find(from), from.size(), "\"name\": \"Wallet\"");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before boot reads it.
    std::ofstream(levels / "Main.json") << main;

    Engine engine;
    SoundCues cues;
    // Attached before the boot, so that a sound made while starting up would be caught by the
    // check further down.
    cues.listen(engine);
    game::boot(engine, levels.string());
    engine.runFor(1.0);
    game::GameManager* gm = game::GameManager::Instance(engine);
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->CurrentGameState, game::GameState::MainMenu);
    // Proves that the game loaded the edited copy; otherwise the rest would pass without testing
    // the rename.
    ASSERT_EQ(engine.findByName("TxtCurrency"), nullptr);
    EXPECT_TRUE(cues.take().empty()) << "starting up makes no sound";

    ASSERT_NE(engine.findByName("BtnTapToStart"), nullptr);
    ASSERT_TRUE(engine.findByName("BtnTapToStart")->getComponent<UiButton>()->click());
    engine.step();
    EXPECT_EQ(cues.take(), Sounds{Sound::Button});

    game::UserData::UpdateCurrency(engine, 10, false);  // what picking up a bill does
    engine.step();
    EXPECT_EQ(cues.take(), Sounds{Sound::BillPickup});
    EXPECT_EQ(engine.findByName("Wallet")->getComponent<UiText>()->text, "10") << "the display still works";

    ASSERT_TRUE(gm->Player);
    auto* book = engine.createObject("Book")->addComponent<game::ComicBook>();
    book->ItemType = game::ItemType::ComicBook;
    // The sound belongs to the landing, so the run below lasts the full TakeItemDuration plus 0.1
    // s to be past it.
    gm->Player->AddItemList(book);
    engine.runFor(gm->Player->TakeItemDuration + 0.1);
    EXPECT_EQ(cues.take(), Sounds{Sound::ItemLand});
    fs::remove_all(levels);
}

}  // namespace
