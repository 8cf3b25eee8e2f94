// The object pools, read from scene data as the level does: filling, hand-out order and growth,
// the bills' kind-specific resets, staff re-hiring across entries into play and a restart,
// templates of the wrong kind, and objects that come back clean.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "CharacterFixture.h"
#include "VecNear.h"
#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Garbage.h"
#include "game/stations/Money.h"
#include "platform/ComponentRegistry.h"
#include "platform/Prefs.h"
#include "platform/SceneFile.h"
#include "platform/SqlitePrefs.h"
#include "platform/TweenSystem.h"

namespace sp::game::testing {
namespace {

using nlohmann::json;

// Every template of the level: the four items, both bills, two customer looks (one carries its
// Customer on a child) and the employee.
json storeScene(int itemCount) {
    // Objects are linked by id: "template" names an entry of "templates", "ref" names any object
    // in the document. The money template's PickupVolume refers to the template itself, so a copy
    // has to end up with its own volume. The note's scale of 0.8 differs from the 0.5 that pooled
    // notes get, which lets a test tell the two apart.
    json doc = json::parse(R"({
        "objects": [
            {"id": "pools", "name": "Pools", "components": [{"type": "ObjectPoolingManager",
              "Items": [{"template": "comic"}, {"template": "card"}, {"template": "figure"}, {"template": "garbage"}],
              "MoneyTemplate": {"template": "money"}, "NonInteractableMoneyTemplate": {"template": "note"},
              "ComicBookTemplate": {"template": "comic"}, "GameCardTemplate": {"template": "card"},
              "FigureTemplate": {"template": "figure"}, "GarbageTemplate": {"template": "garbage"},
              "CustomerTemplates": [{"template": "shopperA"}, {"template": "shopperB"}],
              "EmployeeTemplate": {"template": "employee"},
              "ItemParent": {"ref": "items"}, "AIParent": {"ref": "exit"}, "ItemCount": 0}]},
            {"id": "items", "name": "PooledItems"},
            {"id": "exit", "name": "Exit", "position": [10, 0, 0]}],
        "templates": [
            {"id": "comic", "name": "Comic", "position": [0, 0.5, 0],
             "components": [{"type": "ComicBook", "ItemType": "ComicBook", "ItemSprite": "SprComic"}]},
            {"id": "card", "name": "Card", "components": [{"type": "GameCard", "ItemType": "GameCard"}]},
            {"id": "figure", "name": "Figure", "components": [{"type": "Figure", "ItemType": "Figure"}]},
            {"id": "garbage", "name": "Garbage", "components": [{"type": "Garbage", "ItemType": "Garbage"}]},
            {"id": "money", "name": "Money", "components": [
                {"type": "BoxCollider", "isTrigger": true}, {"type": "Money", "PickupVolume": {"ref": "money"}}]},
            {"id": "note", "name": "Note", "scale": 0.8, "components": [{"type": "Money"}]},
            {"id": "shopperA", "name": "ShopperA", "children": [
                {"name": "Body", "position": [1, 0, 1], "components": [{"type": "Customer"}]}]},
            {"id": "shopperB", "name": "ShopperB",
             "components": [{"type": "Customer", "ItemParent": {"ref": "shopperBItems"}, "ItemRefPos": {"ref": "shopperBTop"}}],
             "children": [{"id": "shopperBItems", "name": "ItemParent", "position": [0, 1, -0.4],
                           "children": [{"id": "shopperBTop", "name": "ItemRefPos"}]}]},
            {"id": "employee", "name": "Employee", "components": [{"type": "Employee"}]}]})");
    // The 0 in the text is only a place holder. Tests patch further fields through this same path,
    // so the pools object has to stay the first object and the manager its first component.
    doc["objects"][0]["components"][0]["ItemCount"] = itemCount;
    return doc;
}

// Loads a store scene into the fixture's own engine. Tests that need several separate runs build
// an Engine of their own instead and repeat the set-up by hand.
class PoolTest : public CharacterFixture {
protected:
    // The manager is read through the GameManager only after goLive, since the pools belong to the
    // scene that has just been built. The file name and level name are the ones a load error
    // reports or the scene carries.
    ObjectPoolingManager* load(const json& doc) {
        engine.goLive(SceneFile::buildFromJson(engine, doc, "store.json", "Level"));
        return gm->ObjectPoolingManager.get();
    }
    ObjectPoolingManager* load(int itemCount) { return load(storeScene(itemCount)); }

    // The copy of a customer look: the Customer's own object, or its parent for the look that
    // carries it on a child.
    static GameObject* lookOf(Customer* c) {
        GameObject* o = c->gameObject();
        // The child is recognised by its name in storeScene, so renaming "Body" there would make
        // this return the child instead of the whole look.
        return o->name() == "Body" ? o->parent() : o;
    }

    // Counts by activeInHierarchy, so a copy under a switched-off parent is not counted even if
    // its own switch is on. Each reference is followed without a check: the pool must hold no
    // destroyed objects.
    template <class T>
    static int activeIn(const std::vector<WeakRef<T>>& pool) {
        int n = 0;
        for (const auto& ref : pool) n += ref->gameObject()->activeInHierarchy() ? 1 : 0;
        return n;
    }
};

// Runs with empty pools and with two copies each, because growing from nothing and growing past a
// filled pool are different cases.
TEST_F(PoolTest, EachPoolStartsWithItemCountSwitchedOffCopiesAndGrowsByOneOnDemand) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        Engine fresh;
        // Component types are registered before the scene is built, because the scene names them
        // by string, and the GameManager exists before goLive so that the pools can be reached
        // through it.
        registerComponents(fresh.registry());
        fresh.createObject("GameManager")->addComponent<GameManager>();
        fresh.goLive(SceneFile::buildFromJson(fresh, storeScene(count), "store.json", "Level"));
        ObjectPoolingManager* pools = GameManager::Instance(fresh)->ObjectPoolingManager.get();
        ASSERT_NE(pools, nullptr);
        const std::size_t n = static_cast<std::size_t>(count);
        EXPECT_EQ(pools->ComicBookPool.size(), n);
        EXPECT_EQ(pools->GameCardPool.size(), n);
        EXPECT_EQ(pools->FigurePool.size(), n);
        EXPECT_EQ(pools->GarbagePool.size(), n);
        // ItemCount is the total for the pool, not a number per look: with two customer templates
        // and a count of 2 there are 2 customers, not 4.
        EXPECT_EQ(pools->CustomerPool.size(), n);
        EXPECT_EQ(pools->EmployeePool.size(), n);
        EXPECT_EQ(pools->MoneyPool.size(), n);
        EXPECT_EQ(pools->NonInteractableMoneyPool.size(), n);
        // One sum is enough for four pools, since no count can be below zero: a total of 0 means
        // that each of them is 0.
        EXPECT_EQ(activeIn(pools->ComicBookPool) + activeIn(pools->CustomerPool) + activeIn(pools->EmployeePool) +
                      activeIn(pools->MoneyPool),
                  0);
        // The first look keeps its Customer on a child placed at (1, 0, 1) in the template, so a
        // local position of zero shows that the offset was cleared on the Customer's own object
        // and not just on the look's root.
        for (const auto& c : pools->CustomerPool) {
            EXPECT_EQ(c->gameObject()->localPosition(), glm::vec3(0.0f)) << "customers wait at their parent";
            EXPECT_EQ(lookOf(c.get())->parent(), pools->AIParent.get());
        }

        // Taking one more than the pool holds: the oldest free ones first, then one new copy.
        std::vector<Item*> comics;
        // The loop asks count + 1 times and gives nothing back. With count 2 the first two
        // requests get pool entries 0 and 1 and the third needs a new copy; with count 0 the very
        // first request does.
        for (int i = 0; i <= count; ++i) comics.push_back(pools->GetItemFromPool(ItemType::ComicBook));
        for (int i = 0; i < count; ++i) EXPECT_EQ(comics[static_cast<std::size_t>(i)], pools->ComicBookPool[static_cast<std::size_t>(i)].get());
        ASSERT_NE(comics.back(), nullptr);
        // The new copy joins the pool and is not a loose object, so it can be handed out again
        // after its return.
        EXPECT_EQ(pools->ComicBookPool.size(), n + 1);
        EXPECT_EQ(comics.back()->gameObject()->parent(), pools->ItemParent.get());
        EXPECT_TRUE(comics.back()->gameObject()->activeSelf());

        Customer* c = pools->GetCustomerFromPool();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(pools->GetActiveCustomersCount(), 1);
        // With count 0 the request had to make a customer, so the pool holds 1. With count 2 a
        // waiting one was used and the size stays 2.
        EXPECT_EQ(pools->CustomerPool.size(), std::max<std::size_t>(n, 1));
        EXPECT_EQ(lookOf(c)->parent(), pools->AIParent.get());
    }
}

// Two separate choices are checked: the ItemType number finds the entry in Items, and the class of
// the component found there decides which pool serves the request.
TEST_F(PoolTest, ItemsAreLookedUpByTypeAndTheTemplatesKindPicksThePool) {
    json doc = storeScene(1);
    // A figure template that claims to be a comic book: its kind, not the number, picks the pool.
    doc["templates"].push_back(json::parse(
        R"({"id": "oddFigure", "name": "OddFigure", "components": [{"type": "Figure", "ItemType": "ComicBook"}]})"));
    // This replaces the whole list, so Figure and Garbage no longer have an entry in Items
    // although FigureTemplate and GarbageTemplate are still set and their pools are still filled.
    doc["objects"][0]["components"][0]["Items"] = json::parse(R"([{"template": "oddFigure"}, {"template": "card"}])");
    ObjectPoolingManager* pools = load(doc);

    Item* tmpl = pools->GetItemFromType(static_cast<int>(ItemType::ComicBook));
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->gameObject()->activeInHierarchy()) << "the template itself, never handed out";
    // The odd template is a Figure by class but carries the number of a comic book, and the lookup
    // goes by the number alone, so asking for Figure finds nothing.
    EXPECT_EQ(pools->GetItemFromType(static_cast<int>(ItemType::Figure)), nullptr);
    EXPECT_EQ(pools->GetItemFromType(static_cast<int>(ItemType::None)), nullptr);

    Item* odd = pools->GetItemFromPool(ItemType::ComicBook);
    EXPECT_EQ(odd, pools->FigurePool[0].get());
    EXPECT_EQ(pools->GetItemFromPool(ItemType::GameCard), pools->GameCardPool[0].get());
    EXPECT_EQ(pools->GetItemFromPool(ItemType::Figure), nullptr) << "no template of that type";
    EXPECT_EQ(pools->GetItemFromPool(ItemType::Garbage), nullptr);
    // The garbage pool does hold one free copy. It must still be off, which shows that the refused
    // request did not switch it on by the way.
    EXPECT_EQ(activeIn(pools->GarbagePool), 0);
}

// A return resets the rotation but leaves parent, position and scale alone. Whoever takes the item
// next has to set those, or it appears where its last user left it.
TEST_F(PoolTest, ReturnedItemComesBackWhereItWasLeftUprightAndSwitchedOn) {
    ObjectPoolingManager* pools = load(1);
    Item* comic = pools->GetItemFromPool(ItemType::ComicBook);
    GameObject* obj = comic->gameObject();
    GameObject* shelf = engine.createObject("Shelf");
    obj->setParent(shelf, true);
    obj->setPosition({2.0f, 1.0f, 3.0f});
    obj->setRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    obj->setLocalScale(glm::vec3(2.0f));

    pools->ReturnObjectToPool(obj);
    EXPECT_FALSE(obj->activeSelf());
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(obj->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    EXPECT_EQ(pools->GetItemFromPool(ItemType::ComicBook), comic);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_EQ(obj->parent(), shelf);
    EXPECT_TRUE(vecNear(obj->position(), glm::vec3(2.0f, 1.0f, 3.0f)));
    EXPECT_EQ(obj->localScale(), glm::vec3(2.0f));
    // The size is still 1: the second request reused the returned copy and did not add one.
    EXPECT_EQ(pools->ComicBookPool.size(), 1u);
}

// Bills and notes share the Money class but live in two pools with different resets: the bill
// needs its trigger switched on again, the note its scale put back.
TEST_F(PoolTest, ReusedBillsGetTheirPickupVolumeBackAndNotesTheirHalfScale) {
    ObjectPoolingManager* pools = load(1);

    Money* bill = pools->GetMoneyFromPool();
    ASSERT_NE(bill, nullptr);
    ASSERT_NE(bill->PickupVolume.get(), nullptr);
    EXPECT_EQ(bill->PickupVolume->gameObject(), bill->gameObject()) << "the copy's own volume";
    // Leaving the volume disabled would make a reused bill impossible to pick up, so the state is
    // spoiled on purpose before the return.
    bill->PickupVolume->setEnabled(false);  // picked up
    pools->ReturnObjectToPool(bill->gameObject());
    EXPECT_EQ(pools->GetMoneyFromPool(), bill);
    EXPECT_TRUE(bill->PickupVolume->enabled());

    // Every bill out on the register: a new one is made, the pool is one larger.
    Money* extra = pools->GetMoneyFromPool();
    EXPECT_NE(extra, bill);
    EXPECT_EQ(pools->MoneyPool.size(), 2u);

    Money* note = pools->GetMoneyFromPoolNonInteractable();
    EXPECT_EQ(note->gameObject()->localScale(), glm::vec3(0.5f)) << "a pooled note, made at creation";
    note->gameObject()->setLocalScale(glm::vec3(1.7f));  // grown while it flew
    note->gameObject()->setRotation(glm::angleAxis(0.5f, glm::vec3(1.0f, 0.0f, 0.0f)));
    pools->ReturnObjectToPool(note->gameObject());
    EXPECT_EQ(pools->GetMoneyFromPoolNonInteractable(), note);
    // Unlike the items, whose scale survives a return, a note comes back at 0.5 after having been
    // left at 1.7.
    EXPECT_EQ(note->gameObject()->localScale(), glm::vec3(0.5f));
    EXPECT_EQ(note->gameObject()->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Money* second = pools->GetMoneyFromPoolNonInteractable();
    EXPECT_EQ(second->gameObject()->localScale(), glm::vec3(0.8f)) << "a new copy keeps the template's scale";
}

// Saved staff come back when play starts: values 1 to 3 are hired, others nobody. Entering play
// again (after a pause, say) hires nobody more: the count stays right across a restart.
TEST_F(PoolTest, SavedStaffAreHiredUpToTheSavedCountOnEveryEntryIntoPlay) {
    struct Case {
        int saved;
        int hired;
    };
    // The pools start with two employees. A saved 2 is met from the pool, a saved 3 needs one more
    // copy, and 5, 0 and -1 lie outside the accepted range.
    for (const Case& k : {Case{2, 2}, Case{5, 0}, Case{0, 0}, Case{-1, 0}, Case{3, 3}}) {
        SCOPED_TRACE(k.saved);
        Engine fresh;
        registerComponents(fresh.registry());
        auto* manager = fresh.createObject("GameManager")->addComponent<GameManager>();
        // Written before the level goes live, so the manager finds the count as it would after a
        // restart.
        fresh.prefs().setInt("EmployeeCount", k.saved);
        fresh.goLive(SceneFile::buildFromJson(fresh, storeScene(2), "store.json", "Level"));
        ObjectPoolingManager* pools = manager->ObjectPoolingManager.get();
        EXPECT_EQ(pools->GetActiveEmployeeCount(), 0) << "nobody before play";

        // The second entry into play is the critical one: if it hired the saved number again
        // without regard to those already out, 2 would become 4.
        manager->SetState(GameState::InGame);
        manager->SetState(GameState::Pause);
        manager->SetState(GameState::InGame);
        EXPECT_EQ(pools->GetActiveEmployeeCount(), k.hired);
        // Hiring writes the count itself, so a repeated hire would also show up here. An
        // out-of-range value such as 5 is left as it was and not corrected to 0.
        EXPECT_EQ(fresh.prefs().getInt("EmployeeCount"), k.hired > 0 ? k.hired : k.saved) << "untouched when nobody is hired";
        if (k.hired == 2) {
            EXPECT_TRUE(pools->EmployeePool[0]->gameObject()->activeSelf()) << "the first free ones";
            EXPECT_TRUE(pools->EmployeePool[1]->gameObject()->activeSelf());
            EXPECT_EQ(pools->GetActiveEmployee().size(), 2u);
        }
        if (k.hired == 3) {
            EXPECT_EQ(pools->EmployeePool.size(), 3u) << "the pool grew by one";
        }
    }
}

// Both runs share one database file, so the second run knows the staff only from what the first
// one saved.
TEST_F(PoolTest, StaffCountSurvivesPausesAndARestart) {
    // The process id keeps test processes running side by side from sharing a file. A file left
    // over from an earlier run is removed first, as its count would spoil the result.
    const std::string save = (std::filesystem::temp_directory_path() /
                              ("pool-staff-" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(save);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Engine fresh;
        // The store is swapped before any component exists, so nothing reads or writes the count
        // in the default prefs.
        fresh.setPrefs(SqlitePrefs::open(save));
        registerComponents(fresh.registry());
        auto* manager = fresh.createObject("GameManager")->addComponent<GameManager>();
        // Only the first run sets the number. Setting it in the second as well would hide a count
        // that was lost or had grown.
        if (run == 0) fresh.prefs().setInt("EmployeeCount", 2);
        // With one pooled employee and two saved, each run has to add a copy while re-hiring, and
        // that must not raise the saved count either.
        fresh.goLive(SceneFile::buildFromJson(fresh, storeScene(1), "store.json", "Level"));
        ObjectPoolingManager* pools = manager->ObjectPoolingManager.get();
        for (int entry = 0; entry < 3; ++entry) {
            manager->SetState(GameState::InGame);
            manager->SetState(GameState::Pause);
        }
        EXPECT_EQ(pools->GetActiveEmployeeCount(), 2);
        EXPECT_EQ(fresh.prefs().getInt("EmployeeCount"), 2);
        // The first engine has to shut down successfully before the next run opens the same file.
        ASSERT_TRUE(fresh.quit());
    }
    std::filesystem::remove(save);
    // SQLite keeps these two side files next to a database in write-ahead mode, and they can
    // outlive the main file if they are not removed too.
    std::filesystem::remove(save + "-wal");
    std::filesystem::remove(save + "-shm");
}

// The first employee is not returned, so the pool of one has nobody free at the second request.
// The saved count follows each hire at once, without waiting for a quit.
TEST_F(PoolTest, HiringWithEveryEmployeeOutMakesANewOneAndSavesTheCount) {
    ObjectPoolingManager* pools = load(1);
    Employee* first = pools->GetEmployeeFromPool();
    EXPECT_EQ(first, pools->EmployeePool[0].get());
    EXPECT_EQ(engine.prefs().getInt("EmployeeCount"), 1);
    Employee* second = pools->GetEmployeeFromPool();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject()->parent(), pools->AIParent.get());
    EXPECT_EQ(pools->EmployeePool.size(), 2u);
    EXPECT_EQ(engine.prefs().getInt("EmployeeCount"), 2);
}

// The cashier is an object placed in the scene and switched off, not a copy of a template. Asking
// for it switches it on and enters it into EmployeePool, where it counts as staff.
TEST_F(PoolTest, CashierJoinsTheStaffOnceHoweverOftenItIsAskedFor) {
    json doc = storeScene(0);
    doc["objects"].push_back(json::parse(
        R"({"id": "casier", "name": "Casier", "active": false, "components": [{"type": "Casier"}]})"));
    doc["objects"][0]["components"][0]["Casier"] = json{{"ref", "casier"}};
    ObjectPoolingManager* pools = load(doc);
    game::Casier* casier = pools->GetCasier();
    ASSERT_NE(casier, nullptr);
    EXPECT_TRUE(casier->gameObject()->activeSelf());
    EXPECT_EQ(pools->GetCasier(), casier);
    // ItemCount is 0, so the one entry is the cashier. The second request added neither another
    // entry nor another to the saved count.
    EXPECT_EQ(pools->EmployeePool.size(), 1u);
    EXPECT_EQ(engine.prefs().getInt("EmployeeCount"), 1);
    Employee* hired = pools->GetEmployeeFromPool();
    ASSERT_EQ(pools->EmployeePool.size(), 2u) << "the cashier is no candidate: a new employee was made";
    EXPECT_EQ(hired, pools->EmployeePool[1].get());
}

// A template without the component of its kind would stay in the scene as a stray object that
// no pool takes back: the scene is refused, naming the field and the template.
TEST_F(PoolTest, TemplateOfTheWrongKindIsRefusedAtLoadNamingIt) {
    struct Case {
        const char* field;
        json value;
        const char* names;
    };
    const Case cases[] = {
        {"ComicBookTemplate", {{"template", "card"}}, "ComicBookTemplate: template \"card\" has no ComicBook"},
        {"MoneyTemplate", {{"template", "comic"}}, "MoneyTemplate: template \"comic\" has no Money"},
        {"EmployeeTemplate", {{"template", "shopperB"}}, "EmployeeTemplate: template \"shopperB\" has no Employee"},
        {"CustomerTemplates", json::parse(R"([{"template": "shopperA"}, {"template": "note"}])"),
         "CustomerTemplates[1]: template \"note\" has no Customer"},
        {"Items", json::parse(R"([{"template": "money"}])"), "Items[0]: template \"money\" has no Item"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        json doc = storeScene(1);
        // One field is spoiled at a time in an otherwise valid scene, so the error can only come
        // from that field.
        doc["objects"][0]["components"][0][k.field] = k.value;
        // The same engine serves all the cases, so the number of roots is taken anew before each
        // load. Objects left by a refused scene would otherwise pile up from case to case.
        const std::size_t before = engine.roots().size();
        try {
            engine.goLive(SceneFile::buildFromJson(engine, doc, "store.json", "Level"));
            // Reached only if the load did not throw. The catch is written out because the file,
            // location and reason of the error are all checked.
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file(), "store.json");
            // The location leads to the component inside the JSON document; the field, with its
            // index for a list, is named in the reason.
            EXPECT_EQ(e.location(), "/objects/0/components/0");
            EXPECT_NE(e.reason().find(k.names), std::string::npos) << e.reason();
        }
        EXPECT_EQ(engine.roots().size(), before) << "nothing of the file stays";
    }
}

// An item handed to a customer and returned to its pool while its jump is still in the air,
// then handed to someone else: the first jump never lands it on the customer.
TEST_F(PoolTest, ItemReturnedDuringItsJumpAndTakenAgainNeverLandsOnItsFirstOwner) {
    ObjectPoolingManager* pools = load(1);
    auto* first = makeCharacter<Customer>("First", {0, 0, 0});
    auto* second = makeCharacter<Customer>("Second", {4, 0, 0});
    physicsStep();

    Item* comic = pools->GetItemFromPool(ItemType::ComicBook);
    first->AddItemList(comic);
    engine.runFor(0.5);  // half way up
    // The item is put back under the pools' parent by hand, because ReturnObjectToPool leaves the
    // parent as it finds it.
    comic->gameObject()->setParent(pools->ItemParent.get(), true);
    pools->ReturnObjectToPool(comic->gameObject());

    // With one comic in the pool the second customer is bound to get the same object. A different
    // one would make the rest of the test prove nothing.
    ASSERT_EQ(pools->GetItemFromPool(ItemType::ComicBook), comic);
    second->AddItemList(comic);
    // Long enough for the second jump to land, and for the first one too had it still been
    // running.
    engine.runFor(2.0);
    EXPECT_TRUE(first->Items.empty()) << "the first jump was stopped on return";
    ASSERT_EQ(second->Items.size(), 1u);
    EXPECT_EQ(second->Items[0].get(), comic);
    EXPECT_EQ(comic->gameObject()->parent(), second->ItemParent.get());
    EXPECT_TRUE(vecNear(comic->gameObject()->localPosition(), glm::vec3(0.0f)));
}

// A customer leaving with an item still flying to it: the item goes back to the pools with it
// and nothing lands on the customer's next visit.
TEST_F(PoolTest, CharacterReturnedWithAnItemInTheAirComesBackEmptyHanded) {
    json doc = storeScene(1);
    // Only this look has its ItemParent and ItemRefPos set, which a customer needs to receive
    // items, so it is made the only one the pool can hand out.
    doc["objects"][0]["components"][0]["CustomerTemplates"] = json::parse(R"([{"template": "shopperB"}])");
    ObjectPoolingManager* pools = load(doc);
    Customer* c = pools->GetCustomerFromPool();
    physicsStep();
    Item* card = pools->GetItemFromPool(ItemType::GameCard);
    card->Placer = engine.createObject("Slot")->addComponent<ItemPlacer>();
    c->AddItemList(card);
    // Sets up a delayed call 5 seconds ahead, so that the customer is returned with both a jump
    // and a call still pending.
    c->ChangeTarget(5.0f);
    engine.runFor(0.3);

    // The items go back first, while the customer still knows them, and the customer itself after
    // that.
    c->CleaItems();
    pools->ReturnObjectToPool(c->gameObject());
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_EQ(card->gameObject()->parent(), pools->ItemParent.get());
    EXPECT_EQ(card->Placer.get(), nullptr) << "it lies in no slot any more";
    EXPECT_FALSE(c->isInvoking("InvokeTarget"));

    ASSERT_EQ(pools->GetCustomerFromPool(), c);
    c->gameObject()->setPosition({3.0f, 0.0f, 0.0f});
    c->SetTarget({3.0f, 0.0f, 0.0f}, nullptr);
    // 0.3 seconds before the return and 6.0 now make 6.3, past the 5 seconds of the delayed call:
    // had it survived, it would have changed the target by now.
    engine.runFor(6.0);
    EXPECT_TRUE(c->Items.empty());
    EXPECT_TRUE(c->ItemsCount.empty());
    EXPECT_EQ(c->Target, glm::vec3(3.0f, 0.0f, 0.0f)) << "no call of its last visit sent it to the exit";
    EXPECT_EQ(pools->GetItemFromPool(ItemType::GameCard), card) << "free for the next user";
}

// Three bills are taken from a pool of two, so the dump has to show the grown size of 3 and not
// the ItemCount of 2 that the pool started with.
TEST_F(PoolTest, StateDumpShowsEachPoolsSizeAndHowManyAreOut) {
    ObjectPoolingManager* pools = load(2);
    pools->GetCustomerFromPool();
    pools->GetMoneyFromPool();
    pools->GetMoneyFromPool();
    pools->GetMoneyFromPool();
    const json d = engine.registry().dump(*pools);
    EXPECT_EQ(d["CustomerPool"], json({{"count", 2}, {"active", 1}}));
    EXPECT_EQ(d["MoneyPool"], json({{"count", 3}, {"active", 3}}));
    EXPECT_EQ(d["EmployeePool"], json({{"count", 2}, {"active", 0}}));
    // The dump shows the prefs key under which the count is saved, not the number of employees.
    EXPECT_EQ(d["_employeeCount"], "EmployeeCount");
    EXPECT_EQ(d["ItemCount"], 2);
}

}  // namespace
}  // namespace sp::game::testing
