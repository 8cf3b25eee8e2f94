// The bin, the swing door and the outside zone: stations that only react to characters walking
// in and out of them.
#include <cmath>

#include "CharacterFixture.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/ComicBook.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/stations/Door.h"
#include "game/stations/Outside.h"
#include "game/stations/TrashBox.h"
#include "platform/SceneFile.h"

using namespace sp;
using namespace sp::game;

namespace {

// Calls the stations' Interaction and EndInteraction by hand, as if a character had walked in or
// out, then steps the engine so that flights and swings can run before the results are checked.
// Characters get a first frame before they are handed items, and items must have landed before a
// bin will take them. The bin and the door both keep a list of who is inside, and many checks turn
// on what that list holds after repeated, missing or destroyed visitors. One door test uses a real
// trigger volume and physics steps instead, and the last test builds the stations from scene JSON.
constexpr int kFramesPerSecond = 60;

class SmallStationsTest : public sp::game::testing::CharacterFixture {
protected:
    // Waits are counted in engine steps, so half a second is kFramesPerSecond / 2 = 30 of them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    /// `n` items of class T handed to `c` and landed.
    template <class T>
    std::vector<Item*> load(Character* c, ItemType type, int n) {
        // The items are handed over in the same frame and fly side by side, so one wait covers the
        // whole load however large n is. With a TakeItemDuration of 0.5 that is ceil(30) + 1 = 31
        // frames; the extra one steps past the end of the flight.
        std::vector<Item*> items;
        for (int i = 0; i < n; ++i) {
            items.push_back(makeItem<T>(type));
            c->AddItemList(items.back());
        }
        frames(static_cast<int>(std::ceil(c->TakeItemDuration * kFramesPerSecond)) + 1);
        return items;
    }
    template <class T>
    Character* makeAs(const std::string& name, glm::vec3 pos, int moveSpeed) {
        // Returns the base type and has no default arguments, so that the instantiations for
        // players, employees and customers share one signature and fit the same member pointer in
        // the bin's case table.
        return makeCharacter<T>(name, pos, moveSpeed);
    }
    TrashBox* makeBin(glm::vec3 pos = {5.0f, 0.0f, 5.0f}) {
        GameObject* obj = engine.createObject("TrashBox");
        obj->setPosition(pos);
        auto* bin = obj->addComponent<TrashBox>();
        // Thrown items become children of this object, so a local position of zero means that an
        // item has arrived.
        GameObject* inside = engine.createObject("BinInside", obj);
        inside->setLocalPosition({0.0f, 0.3f, 0.0f});
        bin->ItemParent = inside;
        return bin;
    }
    // Every item away from the character, in the pools and switched off.
    void expectReturned(const std::vector<Item*>& items, ObjectPoolingManager* pools) {
        // Holds only once the flight into the bin is over, so callers step the engine past it
        // first.
        for (Item* item : items) {
            EXPECT_FALSE(item->gameObject()->activeSelf());
            EXPECT_EQ(item->gameObject()->parent(), pools->ItemParent.get());
        }
    }
};

// ---- trash box -------------------------------------------------------------------------------

TEST_F(SmallStationsTest, TheBinTakesEveryLandedItemAtOnceButNeverACustomersShopping) {
    using Make = Character* (SmallStationsTest::*)(const std::string&, glm::vec3, int);
    using Load = std::vector<Item*> (SmallStationsTest::*)(Character*, ItemType, int);
    // Being listed and losing items are separate outcomes: a player with nothing is listed but has
    // nothing to take, while a customer is not even listed.
    struct Case {
        const char* who;
        Make make;
        Load load;
        ItemType kind;
        int carried;
        bool taken;
        bool listed;
    };
    const Make player = &SmallStationsTest::makeAs<Player>, employee = &SmallStationsTest::makeAs<Employee>,
               customer = &SmallStationsTest::makeAs<Customer>;
    // The last row carries 0 items, so it goes through the branch for nothing taken, where the
    // sizes compare as 0 with 0 and the loop over the items does not run.
    const Case cases[] = {
        {"player with comics", player, &SmallStationsTest::load<ComicBook>, ItemType::ComicBook, 6, true, true},
        {"employee with garbage", employee, &SmallStationsTest::load<Garbage>, ItemType::Garbage, 3, true, true},
        {"customer with cards", customer, &SmallStationsTest::load<GameCard>, ItemType::GameCard, 2, false, false},
        {"player with nothing", player, &SmallStationsTest::load<ComicBook>, ItemType::ComicBook, 0, false, true},
    };
    ObjectPoolingManager* pools = makePools();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        TrashBox* bin = makeBin();
        Character* c = (this->*k.make)(k.who, {5, 0, 3}, 5);
        c->TakeItemDuration = 0.5f;  // the bin throws with the character's own settings
        frames(1);
        const std::vector<Item*> items = (this->*k.load)(c, k.kind, k.carried);
        // Checks that the whole load has landed, since a flying item would not be taken and the
        // case would then show nothing about who is carrying.
        ASSERT_EQ(c->Items.size(), static_cast<std::size_t>(k.carried));

        bin->Interaction(c);
        bin->Interaction(c);  // a second report of the same entry lists nobody twice
        EXPECT_EQ(bin->_characters.size(), k.listed ? 1u : 0u);
        if (!k.taken) {
            EXPECT_EQ(c->Items.size(), static_cast<std::size_t>(k.carried));
            EXPECT_EQ(c->ItemsCount.size(), static_cast<std::size_t>(k.carried));
            for (Item* item : items) EXPECT_EQ(item->gameObject()->parent(), c->ItemParent.get());
        } else {
            EXPECT_TRUE(c->Items.empty());
            // ItemsCount also holds items still in flight, so both lists being empty shows that no
            // trace of the stack is left on the character.
            EXPECT_TRUE(c->ItemsCount.empty());
            EXPECT_EQ(c->CurrentItem(), ItemType::None);
            EXPECT_EQ(upperType(c), CharacterUpperStateType::HandsFree);
            EXPECT_NEAR(c->ItemRefPos->localPosition().y, 0.0f, 1e-5f);
            // The whole stack leaves together: every item is on its way into the bin at once.
            for (Item* item : items) EXPECT_EQ(item->gameObject()->parent(), bin->ItemParent.get());
            // The throw takes the 0.5 seconds set above, or 30 frames. After 15 the items must
            // still be active and away from the bin's centre; the next 16 make 31, one past the
            // end, when they must be back in the pools.
            frames(kFramesPerSecond / 4);
            for (Item* item : items) {
                EXPECT_TRUE(item->gameObject()->activeSelf()) << "still flying";
                EXPECT_GT(glm::length(item->gameObject()->localPosition()), 1e-3f);
            }
            frames(kFramesPerSecond / 4 + 1);
            expectReturned(items, pools);
        }
        bin->EndInteraction(c);
        EXPECT_TRUE(bin->_characters.empty());
        // Each case puts a new bin and character in the same spots, so the old pair is removed
        // before the next one starts.
        engine.destroy(c->gameObject());
        engine.destroy(bin->gameObject());
        frames(1);
    }
}

TEST_F(SmallStationsTest, ItemsStillFlyingOntoACharacterStayTillTheNextEntryEvenACustomers) {
    ObjectPoolingManager* pools = makePools();
    TrashBox* bin = makeBin();
    Player* p = makeCharacter<Player>("Player", {5, 0, 3});
    auto* visitor = makeCharacter<Customer>("Customer", {5, 0, 4});
    frames(1);
    std::vector<Item*> landed = load<ComicBook>(p, ItemType::ComicBook, 2);
    // The card has landed by the time load returns, so when the customer keeps it later, that is
    // because of who carries it and not because it was still flying.
    std::vector<Item*> shopping = load<GameCard>(visitor, ItemType::GameCard, 1);
    Item* late = makeItem<ComicBook>(ItemType::ComicBook);
    p->AddItemList(late);
    // Half a second is only part of this flight: the late comic is counted in ItemsCount but has
    // not joined Items when the bin is entered.
    frames(kFramesPerSecond / 2);

    bin->Interaction(p);
    EXPECT_TRUE(p->Items.empty());
    ASSERT_EQ(p->ItemsCount.size(), 1u) << "the flying one is not taken";
    EXPECT_EQ(p->ItemsCount[0].get(), late);
    // These 60 frames serve two flights: the two landed comics reach the bin and go back to the
    // pools, and the late one, already 30 frames under way, finishes its jump onto the player.
    frames(kFramesPerSecond);
    expectReturned(landed, pools);
    ASSERT_EQ(p->Items.size(), 1u) << "it landed on the player's back, in the bin";
    EXPECT_EQ(late->gameObject()->parent(), p->ItemParent.get());

    // A customer walking through sets the bin going for the player, and keeps its own card.
    bin->Interaction(visitor);
    // No EndInteraction was reported for the player, so it is still listed, and the pass started
    // by the customer's entry reaches it.
    EXPECT_TRUE(p->Items.empty());
    EXPECT_EQ(visitor->Items.size(), 1u);
    frames(kFramesPerSecond + 1);
    expectReturned({late}, pools);
    EXPECT_TRUE(shopping[0]->gameObject()->activeSelf());
}

TEST_F(SmallStationsTest, ABinPassSkipsACharacterDestroyedInside) {
    ObjectPoolingManager* pools = makePools();
    TrashBox* bin = makeBin();
    Player* gone = makeCharacter<Player>("Gone", {5, 0, 3});
    auto* e = makeCharacter<Employee>("Employee", {5, 0, 4});
    frames(1);
    load<ComicBook>(gone, ItemType::ComicBook, 1);
    bin->_characters.emplace_back(gone);  // listed, as if it had entered during a pass elsewhere
    engine.destroy(gone->gameObject());
    frames(1);
    // The entry must outlive its character for the case to mean anything: the list now holds a
    // dead reference when the employee comes in.
    ASSERT_TRUE(bin->_characters[0].destroyed());

    std::vector<Item*> garbage = load<Garbage>(e, ItemType::Garbage, 2);
    bin->Interaction(e);
    EXPECT_TRUE(e->Items.empty());
    frames(kFramesPerSecond + 1);
    expectReturned(garbage, pools);
}

// ---- door ------------------------------------------------------------------------------------

class DoorTest : public SmallStationsTest {
protected:
    // The base set-up runs first because the engine must exist before objects are created in it.
    // The leaves hang one unit to either side of the door and start unturned, so a yaw of 0 means
    // shut.
    void SetUp() override {
        SmallStationsTest::SetUp();
        GameObject* obj = engine.createObject("Door");
        obj->setPosition(doorAt);
        door = obj->addComponent<Door>();
        door->Left = engine.createObject("Left", obj);
        door->Left->setLocalPosition({-1.0f, 0.0f, 0.0f});
        door->Right = engine.createObject("Right", obj);
        door->Right->setLocalPosition({1.0f, 0.0f, 0.0f});
    }
    // A leaf's turn about its local vertical axis, in degrees (-180..180].
    static float yaw(const WeakRef<GameObject>& leaf) {
        // A turn by a about the vertical axis has y = sin(a/2) and w = cos(a/2), so twice atan2(y,
        // w) gives a back. A quaternion and its negative are the same turn, yet for 100 degrees
        // the negative one gives -260; adding 360 brings that back to 100.
        const glm::quat q = leaf->localRotation();
        EXPECT_NEAR(std::abs(q.x) + std::abs(q.z), 0.0f, 1e-5f) << "turned about another axis";
        float deg = glm::degrees(2.0f * std::atan2(q.y, q.w));
        if (deg > 180.0f) deg -= 360.0f;
        if (deg <= -180.0f) deg += 360.0f;
        return deg;
    }
    void expectLeaves(float left, float right) {
        EXPECT_NEAR(yaw(door->Left), left, 0.01f);
        EXPECT_NEAR(yaw(door->Right), right, 0.01f);
    }

    const glm::vec3 doorAt{2.0f, 0.0f, 4.0f};
    Door* door = nullptr;
};

TEST_F(DoorTest, TheLeavesSwingAwayFromTheFirstCharacter) {
    struct Case {
        const char* side;
        float z;
        float left;  // where the left leaf ends; the right one swings the other way
    };
    // The side is decided by z against the door's z of 4. Being exactly level counts as the front,
    // so z = 4 gives -100 just as z = 3 does.
    const Case cases[] = {
        {"from behind (greater z)", 5.0f, 100.0f},
        {"from the front", 3.0f, -100.0f},
        {"level with the door", 4.0f, -100.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.side);
        // Standing 3 units off along x keeps the level case away from the door's own position, and
        // the result must still follow z alone.
        Character* c = makeCharacter<Customer>("Customer", {doorAt.x + 3.0f, 0.0f, k.z});
        frames(1);
        door->Interaction(c);
        EXPECT_TRUE(door->isDoorOpen);
        frames(kFramesPerSecond / 2);
        const float half = yaw(door->Left);
        EXPECT_GT(std::abs(half), 10.0f) << "swinging";
        EXPECT_LT(std::abs(half), 99.0f) << "not there yet";
        // The end angle alone would not show a leaf that went the long way round, so the sign is
        // checked halfway: a leaf bound for 100 must already be at a positive angle.
        EXPECT_EQ(half > 0.0f, k.left > 0.0f) << "the short way, straight towards its end";
        // With the 30 frames before, this makes 61, one more than the second by which the swing
        // must have ended.
        frames(kFramesPerSecond / 2 + 1);
        expectLeaves(k.left, -k.left);

        door->EndInteraction(c);
        EXPECT_FALSE(door->isDoorOpen);
        frames(kFramesPerSecond + 1);
        expectLeaves(0.0f, 0.0f);
        // The next case needs a door with nobody in it, because only the first one in chooses the
        // direction.
        engine.destroy(c->gameObject());
        frames(1);
    }
}

TEST_F(DoorTest, OverlappingCharactersOpenItOnceAndTheLastOneOutClosesIt) {
    auto* first = makeCharacter<Customer>("First", {2, 0, 6});
    auto* second = makeCharacter<Player>("Second", {2, 0, 1});
    frames(1);
    door->Interaction(first);
    frames(kFramesPerSecond / 2);
    // Alone, the second character at z = 1 would send the left leaf to -100. Its entry must
    // neither turn the leaves round nor, when reported twice, list it twice.
    door->Interaction(second);  // from the other side, while the leaves still swing
    door->Interaction(second);
    EXPECT_EQ(door->_characters.size(), 2u);
    frames(kFramesPerSecond / 2 + 1);
    expectLeaves(100.0f, -100.0f);  // still away from the first

    door->EndInteraction(first);
    EXPECT_TRUE(door->isDoorOpen);
    // A whole second passes so that a swing wrongly started by the first one's leaving would show,
    // either shutting the door or turning it away from the second.
    frames(kFramesPerSecond);
    expectLeaves(100.0f, -100.0f);

    door->EndInteraction(second);
    EXPECT_FALSE(door->isDoorOpen);
    EXPECT_TRUE(door->_characters.empty());
    frames(kFramesPerSecond + 1);
    expectLeaves(0.0f, 0.0f);
    door->EndInteraction(second);  // a leave without an entry changes nothing
    EXPECT_FALSE(door->isDoorOpen);

    // Next time the second comes first: away from it.
    door->Interaction(second);
    // The list was empty again, so the second now counts as the first one in, and z = 1 lies in
    // front of the door: the left leaf goes to -100.
    frames(kFramesPerSecond + 1);
    expectLeaves(-100.0f, 100.0f);
}

TEST_F(DoorTest, SomeoneDestroyedInTheDoorwayDoesNotHoldItOpen) {
    auto* gone = makeCharacter<Customer>("Gone", {2, 0, 6});
    auto* other = makeCharacter<Customer>("Other", {2, 0, 6});
    frames(1);
    door->Interaction(gone);
    door->Interaction(other);
    engine.destroy(gone->gameObject());  // no physics here, so no leave is reported
    frames(1);
    // The only leave reported is the other's, yet the list must end up empty: the dead entry has
    // to go as well, or the door would stay open for someone who no longer exists.
    door->EndInteraction(other);
    EXPECT_FALSE(door->isDoorOpen);
    EXPECT_TRUE(door->_characters.empty());
}

TEST_F(DoorTest, APlayerWalkingThroughOpensItAndItShutsBehind) {
    door->gameObject()->setActive(false);  // the volume takes its shape when it is switched on
    auto* volume = door->gameObject()->addComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {3.0f, 1.0f, 1.0f};
    door->gameObject()->setActive(true);
    Player* p = makeCharacter<Player>("Player", {2, 0, 1});
    physicsStep();
    stick->setInput(0.0f, 1.0f);  // north, through the doorway at z = 4
    bool opened = false;
    // The loop stops at the first step that finds the door open, so the position checked next is
    // the one at entry. The limit of 60 steps makes a door that stays shut fail the test instead
    // of hanging it.
    for (int i = 0; i < 60 && !opened; ++i) {
        physicsStep();
        opened = door->isDoorOpen;
    }
    ASSERT_TRUE(opened);
    EXPECT_LT(p->gameObject()->position().z, doorAt.z);
    // The stick is still pushed north, so the player keeps walking. Nothing here calls
    // EndInteraction, so the shutting must come from the trigger reporting the exit.
    physicsStep(60);  // on through and out at the far side
    EXPECT_GT(p->gameObject()->position().z, doorAt.z + 1.0f);
    EXPECT_FALSE(door->isDoorOpen);
    EXPECT_TRUE(door->_characters.empty());
}

// ---- outside zone ----------------------------------------------------------------------------

TEST_F(SmallStationsTest, TheOutsideObjectFollowsOnlyThePlayer) {
    GameObject* zone = engine.createObject("Outside");
    auto* outside = zone->addComponent<Outside>();
    // The sign starts switched off, so a customer or employee who wrongly turned it on would be
    // noticed before the player enters.
    outside->OutsideObject = engine.createObject("Sign", nullptr, false);
    Player* p = makeCharacter<Player>("Player", {0, 0, 0});
    auto* visitor = makeCharacter<Customer>("Customer", {0, 0, 0});
    auto* e = makeCharacter<Employee>("Employee", {0, 0, 0});
    frames(1);

    outside->Interaction(visitor);
    outside->Interaction(e);
    EXPECT_FALSE(outside->OutsideObject->activeSelf());
    outside->Interaction(p);
    EXPECT_TRUE(outside->OutsideObject->activeSelf());
    // The customer leaves while the player is still inside, which must not switch the sign off.
    outside->EndInteraction(visitor);
    EXPECT_TRUE(outside->OutsideObject->activeSelf());
    outside->EndInteraction(p);
    EXPECT_FALSE(outside->OutsideObject->activeSelf());
}

// ---- scene data and state dump ---------------------------------------------------------------

TEST_F(SmallStationsTest, SceneDataSetsTheStationsAndTheDumpShowsTheDoorsState) {
    // References go by id and may point at objects that come later in the text: the door names its
    // own children, and the street names a sign listed after it.
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"id": "door", "name": "Door", "components": [
            {"type": "Door", "Left": {"ref": "left"}, "Right": {"ref": "right"}}],
         "children": [{"id": "left", "name": "Left"}, {"id": "right", "name": "Right"}]},
        {"id": "bin", "name": "Bin", "components": [{"type": "TrashBox", "ItemParent": {"ref": "binInside"}}],
         "children": [{"id": "binInside", "name": "Inside"}]},
        {"name": "Street", "components": [{"type": "Outside", "OutsideObject": {"ref": "sign"}}]},
        {"id": "sign", "name": "Sign", "active": false}]})");
    engine.goLive(SceneFile::buildFromJson(engine, doc, "stations.json", "Level"));
    auto* door = engine.findByName("Door")->getComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Left.get(), engine.findByName("Left"));
    EXPECT_EQ(door->Right.get(), engine.findByName("Right"));
    EXPECT_EQ(engine.findByName("Bin")->getComponent<TrashBox>()->ItemParent.get(), engine.findByName("Inside"));
    EXPECT_EQ(engine.findByName("Street")->getComponent<Outside>()->OutsideObject.get(), engine.findByName("Sign"));

    auto* c = makeCharacter<Customer>("Customer", {0, 0, 1});
    frames(1);
    door->Interaction(c);
    // The dump gives the list of characters as a number, so one customer inside reads as 1.
    const nlohmann::json d = engine.registry().dump(*door);
    EXPECT_EQ(d["isDoorOpen"], true);
    EXPECT_EQ(d["_characters"], 1);

}

}  // namespace
