// The carried stack: items jump onto a character's back and stack by their heights, one kind at
// a time; stations take them from the top; clearing sends them back to the pools.
#include "CharacterFixture.h"
#include "game/agents/Customer.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"

using namespace sp;
using namespace sp::game;

namespace {

// Hands items to characters, steps the engine while they fly, and checks the stack at each stage.
// An item counts in ItemsCount and raises the height marker as soon as it is handed over, but
// joins Items only on landing, a second later here. Much of what is checked follows from that gap:
// which kinds are accepted, what can be taken back, and what clearing leaves behind. Most tests
// share one customer whose events are recorded from its second frame on.
constexpr int kFramesPerSecond = 60;

class StackTest : public sp::game::testing::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        c = makeCharacter<Customer>("Customer", {0, 0, 0});
        engine.step();  // first frame: idle, hands free
        // The recorders are attached after the first frame, so whatever start-up raises is not in
        // them and the tests can compare exact lists and counts.
        c->OnItemsChanged.add([this](ItemType t) { changes.push_back(t); });
        c->OnItemsCountChanged.add([this] { ++handOvers; });
    }
    // The marker stands at the summed height of the items handed over, flying ones included, and
    // gives the next item its landing height.
    float refHeight() const { return c->ItemRefPos->localPosition().y; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    template <class T>
    T* landed(ItemType type) {
        T* item = makeItem<T>(type);
        c->AddItemList(item);
        // A flight takes 60 frames here, so the item has joined Items by the time it is returned.
        frames(kFramesPerSecond);
        return item;
    }

    Customer* c = nullptr;
    std::vector<ItemType> changes;
    // Counts OnItemsCountChanged, which comes with a hand-over that is accepted and not with the
    // landing.
    int handOvers = 0;
};

TEST_F(StackTest, FiguresStackByTheirHeightAndJoinItemsOnlyWhenTheyLand) {
    Figure* figs[3];
    // Each figure lands where the marker stood before its own hand-over raised it by 0.8: the
    // first at 0, the second at 0.8, the third at 1.6.
    const float aims[3] = {0.0f, 0.8f, 1.6f};
    // Hand-overs a quarter second apart; each lands one TakeItemDuration after its own.
    for (int i = 0; i < 3; ++i) {
        figs[i] = makeItem<Figure>(ItemType::Figure, {2.0f + static_cast<float>(i), 0.0f, 1.0f});
        c->AddItemList(figs[i]);
        EXPECT_NEAR(refHeight(), 0.8f * static_cast<float>(i + 1), 1e-5f) << "raised at hand-over";
        EXPECT_EQ(figs[i]->gameObject()->parent(), c->ItemParent.get());
        EXPECT_EQ(c->ItemsCount.size(), static_cast<std::size_t>(i + 1));
        if (i < 2) frames(kFramesPerSecond / 4);
    }
    EXPECT_EQ(handOvers, 3);
    EXPECT_EQ(changes, std::vector<ItemType>(3, ItemType::Figure)) << "no item had landed at any hand-over";
    EXPECT_EQ(c->CurrentItem(), ItemType::Figure);
    EXPECT_EQ(upperType(c), CharacterUpperStateType::Carrying);
    EXPECT_TRUE(c->AnimController->getBool("Carry"));

    // The first was handed over 30 frames ago: 29 more frames and it is still in the air.
    frames(kFramesPerSecond / 2 - 1);
    // Hand-overs were at frames 0, 15 and 30, and this is frame 59. The loop below steps to 60,
    // then by 14 + 1 to 75 and 90, so each landing is caught on its exact frame.
    EXPECT_TRUE(c->Items.empty());
    for (int i = 0; i < 3; ++i) {
        frames(1);
        ASSERT_EQ(c->Items.size(), static_cast<std::size_t>(i + 1)) << "figure " << i;
        EXPECT_EQ(c->Items.back().get(), figs[i]);
        const glm::vec3 at = figs[i]->gameObject()->localPosition();
        EXPECT_NEAR(at.x, 0.0f, 1e-5f);
        EXPECT_NEAR(at.y, aims[i], 1e-5f);
        EXPECT_NEAR(at.z, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(figs[i]->gameObject()->localRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f)
            << "turned upright";
        if (i < 2) frames(kFramesPerSecond / 4 - 1);
    }
}

TEST_F(StackTest, AnotherKindIsRefusedOnceItemsHaveLandedButTakenWhileTheyFly) {
    // The current kind binds only once something has landed. While the card is still flying, the
    // comic is accepted and the kind switches to it, leaving both in one stack.
    struct Case {
        bool firstLanded;
        bool accepted;
        ItemType kindAfter;
    };
    int n = 0;
    for (const Case& k : {Case{true, false, ItemType::GameCard}, Case{false, true, ItemType::ComicBook}}) {
        SCOPED_TRACE(k.firstLanded);
        auto* who = makeCharacter<Customer>("Other", {0.0f, 0.0f, 3.0f * static_cast<float>(++n)});
        engine.step();
        // The fixture's recorders listen to its own customer only, so these new characters need
        // counters of their own.
        int kinds = 0, counted = 0;
        who->OnItemsChanged.add([&](ItemType) { ++kinds; });
        who->OnItemsCountChanged.add([&] { ++counted; });

        who->AddItemList(makeItem<GameCard>(ItemType::GameCard));
        if (k.firstLanded) frames(kFramesPerSecond);
        ComicBook* comic = makeItem<ComicBook>(ItemType::ComicBook, {5.0f, 0.0f, 5.0f});
        who->AddItemList(comic);

        EXPECT_EQ(who->CurrentItem(), k.kindAfter);
        EXPECT_EQ(who->ItemsCount.size(), k.accepted ? 2u : 1u);
        EXPECT_EQ(counted, k.accepted ? 2 : 1);
        EXPECT_EQ(kinds, k.accepted ? 2 : 1);
        // A card and a comic are 0.1 high each, so the marker stands at 0.2 when both were
        // accepted and stays at 0.1 after a refusal.
        EXPECT_NEAR(who->ItemRefPos->localPosition().y, k.accepted ? 0.2f : 0.1f, 1e-5f);
        if (!k.accepted) {
            // A refused comic that had started to jump anyway would have moved within these 10
            // frames.
            frames(10);
            EXPECT_EQ(comic->gameObject()->parent(), nullptr) << "left where the caller put it";
            EXPECT_EQ(comic->gameObject()->position(), glm::vec3(5.0f, 0.0f, 5.0f)) << "not animated";
        }
    }
}

TEST_F(StackTest, TakingTheOnlyLandedItemFreesTheHandsAndResetsTheMarker) {
    GameCard* card = landed<GameCard>(ItemType::GameCard);
    // Kept so that the check below can tell a newly made upper state from the old one.
    const auto carrying = c->CurrentUpperState;
    EXPECT_EQ(c->RemoveItemList(ItemType::ComicBook), nullptr) << "wrong kind";
    EXPECT_EQ(c->RemoveItemList(ItemType::GameCard), card);
    EXPECT_EQ(c->CurrentItem(), ItemType::None);
    EXPECT_EQ(changes.back(), ItemType::None);
    EXPECT_EQ(upperType(c), CharacterUpperStateType::HandsFree);
    EXPECT_NE(c->CurrentUpperState, carrying);
    EXPECT_FALSE(c->AnimController->getBool("Carry"));
    EXPECT_TRUE(c->Items.empty());
    EXPECT_TRUE(c->ItemsCount.empty());
    EXPECT_NEAR(refHeight(), 0.0f, 1e-6f);
    EXPECT_EQ(card->gameObject()->parent(), c->ItemParent.get()) << "the caller moves it on";
    // The current kind is None by now, so the kind asked for matches; the empty stack alone must
    // give null.
    EXPECT_EQ(c->RemoveItemList(ItemType::None), nullptr) << "nothing left";
}

TEST_F(StackTest, RemovingTakesTheTopLandedItemAndLeavesFlyingOnesAlone) {
    GameCard* bottom = landed<GameCard>(ItemType::GameCard);
    GameCard* top = landed<GameCard>(ItemType::GameCard);
    GameCard* flying = makeItem<GameCard>(ItemType::GameCard);
    c->AddItemList(flying);
    EXPECT_EQ(c->RemoveItemList(ItemType::GameCard), top);
    EXPECT_EQ(c->CurrentItem(), ItemType::GameCard);
    // Three hand-overs raised the marker to 0.3 and the removal takes off 0.1. The flying card was
    // aimed at 0.2 and still lands there, so the place at 0.1 that the removed card left stays
    // empty.
    EXPECT_NEAR(refHeight(), 0.2f, 1e-5f);
    frames(kFramesPerSecond);
    EXPECT_NEAR(flying->gameObject()->localPosition().y, 0.2f, 1e-5f) << "keeps the landing point it was given";
    ASSERT_EQ(c->Items.size(), 2u);
    EXPECT_EQ(c->Items[0].get(), bottom);
    EXPECT_EQ(c->Items[1].get(), flying);
}

TEST_F(StackTest, ItemStillInTheAirCannotBeTakenBack) {
    c->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
    // Halfway through the flight the comic is in ItemsCount but not in Items, and removal looks
    // only at what has landed.
    frames(kFramesPerSecond / 2);
    EXPECT_EQ(c->RemoveItemList(ItemType::ComicBook), nullptr);
    EXPECT_EQ(c->ItemsCount.size(), 1u);
    EXPECT_EQ(c->CurrentItem(), ItemType::ComicBook);
}

TEST_F(StackTest, EveryRemovalHidesThePlayersBubbleTextButNoOneElses) {
    Player* p = makeCharacter<Player>("Player", {4, 0, 0});
    UICharacterCanvas* playerBubble = giveBubble(p);
    UICharacterCanvas* customerBubble = giveBubble(c);
    engine.step();
    // The casts give both pointers one type, which a braced list in a range-for needs.
    for (Character* who : {static_cast<Character*>(p), static_cast<Character*>(c)}) {
        who->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
        who->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
    }
    frames(kFramesPerSecond);
    // With two items each, the first removal leaves one on the back and the second empties the
    // hands; the player's text must be hidden in both cases. It is switched on again each round so
    // that the second check does not pass on the first one's result.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        playerBubble->TxtItemAmount->gameObject()->setActive(true);  // as a machine shows "FULL"
        customerBubble->TxtItemAmount->gameObject()->setActive(true);
        ASSERT_NE(p->RemoveItemList(ItemType::ComicBook), nullptr);
        ASSERT_NE(c->RemoveItemList(ItemType::ComicBook), nullptr);
        EXPECT_FALSE(playerBubble->TxtItemAmount->gameObject()->activeSelf());
        EXPECT_TRUE(customerBubble->TxtItemAmount->gameObject()->activeSelf());
    }
}

TEST_F(StackTest, ClearingReturnsLandedItemsToThePoolsAndKeepsTheKind) {
    ObjectPoolingManager* pools = makePools();
    GameCard* a = landed<GameCard>(ItemType::GameCard);
    GameCard* b = landed<GameCard>(ItemType::GameCard);
    GameCard* flying = makeItem<GameCard>(ItemType::GameCard);
    c->AddItemList(flying);
    // Clearing must raise no events and leave the upper state alone, so the values from just
    // before it are kept for comparison.
    const auto upper = c->CurrentUpperState;
    const std::size_t events = changes.size();
    const int counted = handOvers;

    c->CleaItems();
    for (GameCard* card : {a, b}) {
        EXPECT_FALSE(card->gameObject()->activeSelf());
        EXPECT_EQ(card->gameObject()->parent(), pools->ItemParent.get());
        EXPECT_EQ(card->gameObject()->rotation(), glm::quat(1, 0, 0, 0));
    }
    EXPECT_TRUE(c->Items.empty());
    // The flying card is dropped from ItemsCount too, although it goes on to land and join Items
    // below.
    EXPECT_TRUE(c->ItemsCount.empty());
    EXPECT_EQ(c->CurrentItem(), ItemType::GameCard);
    EXPECT_EQ(c->CurrentUpperState, upper) << "the upper state is left alone";
    EXPECT_EQ(changes.size(), events);
    EXPECT_EQ(handOvers, counted);
    // The marker was at 0.3 for three cards; the two landed ones take off 0.2.
    EXPECT_NEAR(refHeight(), 0.1f, 1e-5f) << "only the landed items came off the marker";

    frames(kFramesPerSecond);
    EXPECT_TRUE(flying->gameObject()->activeSelf()) << "the one in the air was not returned";
    ASSERT_EQ(c->Items.size(), 1u) << "and still lands";
    EXPECT_EQ(c->Items[0].get(), flying);
}

TEST_F(StackTest, SettingTheKindRaisesEvenWhenUnchangedAndRebuildsTheUpperState) {
    c->CurrentItem(ItemType::Figure);
    const auto first = c->CurrentUpperState;
    // The second call sets the same kind again, yet it must raise the event and replace the upper
    // state.
    c->CurrentItem(ItemType::Figure);
    EXPECT_EQ(changes, (std::vector<ItemType>{ItemType::Figure, ItemType::Figure}));
    EXPECT_EQ(upperType(c), CharacterUpperStateType::Carrying);
    EXPECT_NE(c->CurrentUpperState, first) << "leaves and re-enters carrying";
}

TEST_F(StackTest, ReEnablingPutsTheMarkerBackAtTheBase) {
    c->AddItemList(makeItem<Figure>(ItemType::Figure));
    ASSERT_NEAR(refHeight(), 0.8f, 1e-5f);
    // The figure had raised the marker to 0.8; switching the character off and on sets it to 0
    // whatever was handed over before.
    c->gameObject()->setActive(false);
    c->gameObject()->setActive(true);
    EXPECT_NEAR(refHeight(), 0.0f, 1e-6f);
}

}  // namespace
