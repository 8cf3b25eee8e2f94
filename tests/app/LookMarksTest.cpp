// Where the bot finds a thing lying about: a walk up the hierarchy through the marked objects,
// kept from one look to the next while it holds.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "app/sim/LookMarks.h"
#include "platform/Engine.h"

using namespace sp;
using namespace sp::sim;

namespace {

struct Stand {
    const char* name;
    std::array<int, 5> placed{};  // what a tally counts in its slots, by kind
};

// A shelf with a slot, an employee and the player with their stacks, all three marked.
struct Store {
    GameObject* shelf;
    GameObject* slot;
    GameObject* employee;
    GameObject* back;
    GameObject* me;
    GameObject* hands;
    MarkTable<Stand> marks;

    explicit Store(Engine& engine)
        : shelf(engine.createObject("Shelf")),
          slot(engine.createObject("Slot", engine.createObject("Active", shelf))),
          employee(engine.createObject("Employee")),
          back(engine.createObject("ItemParent", employee)),
          me(engine.createObject("Player")),
          hands(engine.createObject("ItemParent", me)) {
        marks.clear();
        marks.add(shelf);
        marks.add(employee);
        marks.add(me);
    }

    // The marks of a look: the player, and the employee and the shelf when they are shown.
    void show(bool employeeShown, bool shelfShown, Stand& stand) {
        marks.reset();
        marks.of(me)->character = true;
        if (employeeShown) marks.of(employee)->character = true;
        if (shelfShown) marks.of(shelf)->station = &stand;
        marks.settle(me);
    }
};

}  // namespace

// A kept walk gives way as soon as the objects above the thing (not only its parent) or the
// marks read otherwise; each look it says what a fresh walk would.
TEST(LookMarks, AKeptWalkGivesWayWhenTheThingOrWhatIsAboveItMovesOrTheMarksChange) {
    Engine engine;
    Store store(engine);
    auto& [shelf, slot, employee, back, me, hands, marks] = store;
    GameObject* deep = slot;
    for (int i = 0; i < 8; ++i) deep = engine.createObject("Nested", deep);
    GameObject* pool = engine.createObject("PooledItems");
    GameObject* thing = engine.createObject("ComicBook", slot);

    Stand comics{"comics"};
    Perch<Stand> kept;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool employeeShown, shelfShown;
        bool carried, byMe;
        const Stand* on;
    };
    const Step steps[] = {
        {"in the shelf's slot", [] {}, true, true, false, false, &comics},
        {"nothing changed", [] {}, true, true, false, false, &comics},
        {"the shelf is hidden", [] {}, true, false, false, false, nullptr},
        {"the shelf shows again", [] {}, true, true, false, false, &comics},
        {"taken by the employee", [&] { thing->setParent(back); }, true, true, true, false, nullptr},
        {"the employee is hidden", [] {}, false, true, false, false, nullptr},
        {"handed to the player", [&] { thing->setParent(hands); }, false, true, true, true, nullptr},
        {"the player's stack goes onto the shelf", [&] { hands->setParent(slot); }, false, true, false, false, &comics},
        {"the stack comes back", [&] { hands->setParent(me); }, false, true, true, true, nullptr},
        {"deep under the shelf", [&] { thing->setParent(deep); }, true, true, false, false, &comics},
        {"and still there", [] {}, true, true, false, false, &comics},
        {"back to the pool", [&] { thing->setParent(pool); }, true, true, false, false, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        store.show(step.employeeShown, step.shelfShown, comics);

        kept.update(thing, me, marks);
        EXPECT_EQ(kept.carried, step.carried);
        EXPECT_EQ(kept.byMe, step.byMe);
        EXPECT_EQ(kept.on, step.on);
        Perch<Stand> fresh;
        fresh.update(thing, me, marks);
        EXPECT_EQ(kept.carried, fresh.carried);
        EXPECT_EQ(kept.byMe, fresh.byMe);
        EXPECT_EQ(kept.on, fresh.on);
    }
}

// Kept counts of what lies where: after any change of parents, activity or marks they read what
// counting every thing afresh reads, though each update looks only at the shares of the list
// whose stamp watches moved.
TEST(LookMarks, AKeptTallyCountsWhatAFreshCountWould) {
    Engine engine;
    Store store(engine);
    auto& [shelf, slot, employee, back, me, hands, marks] = store;
    GameObject* floor = engine.createObject("Floor");
    GameObject* a = engine.createObject("ComicA", slot);
    GameObject* b = engine.createObject("ComicB", slot);
    GameObject* c = engine.createObject("Garbage", floor);
    const std::vector<std::pair<const GameObject*, int>> things{{a, 1}, {b, 1}, {c, 4}};

    std::vector<Stand> stands{{"comics"}};
    Stand& comics = stands[0];
    Tally<Stand, 5> kept;
    kept.take(things);
    StampShares shares;
    shares.draw(engine, 2);  // the garbage shares a watch with the first comic
    for (std::size_t i = 0; i < things.size(); ++i) shares.put(i, things[i].first);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool employeeShown, shelfShown;
        int mine, onShelf, piles;
    };
    const Step steps[] = {
        {"two in the slots, one on the floor", [] {}, true, true, 0, 2, 1},
        {"nothing changed", [] {}, true, true, 0, 2, 1},
        {"one taken by the player", [&] { a->setParent(hands); }, true, true, 1, 1, 1},
        {"the other hidden", [&] { b->setActive(false); }, true, true, 1, 0, 1},
        {"the garbage on the employee's back", [&] { c->setParent(back); }, true, true, 1, 0, 0},
        {"the hidden one shows again", [&] { b->setActive(true); }, true, true, 1, 1, 0},
        {"the shelf is hidden: what is in it lies about", [] {}, true, false, 1, 0, 1},
        {"the shelf shows again", [] {}, true, true, 1, 1, 0},
        {"the player's stack goes into the slot", [&] { hands->setParent(slot); }, true, true, 0, 2, 0},
        {"the employee is hidden: its back lies about", [] {}, false, true, 0, 2, 1},
        {"the stack comes back", [&] { hands->setParent(me); }, false, true, 1, 1, 1},
        {"the things taken anew", [&] { kept.take(things); }, false, true, 1, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        store.show(step.employeeShown, step.shelfShown, comics);

        kept.update(stands, me, marks, &shares, shares.moved(engine));
        shares.note(engine);
        EXPECT_EQ(kept.mine()[1], step.mine);
        EXPECT_EQ(kept.mineTotal(), step.mine);
        EXPECT_EQ(comics.placed[1], step.onShelf);
        EXPECT_EQ(static_cast<int>(kept.piles().size()), step.piles);

        // Afresh: a walk from each shown thing.
        std::array<int, 5> mine{}, onShelf{};
        std::vector<int> piles;
        for (std::size_t i = 0; i < things.size(); ++i) {
            const auto [o, kind] = things[i];
            if (!o->activeInHierarchy()) continue;
            Perch<Stand> fresh;
            fresh.update(o, me, marks);
            if (fresh.carried) mine[kind] += fresh.byMe ? 1 : 0;
            else if (fresh.on) ++onShelf[kind];
            else piles.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(kept.mine(), mine);
        EXPECT_EQ(comics.placed, onShelf);
        EXPECT_EQ(kept.piles(), piles);
    }
}
