// Where the bot finds a thing lying about: a walk up the hierarchy through the marked objects,
// kept from one look to the next while it holds.
#include <gtest/gtest.h>

#include <functional>

#include "app/sim/LookMarks.h"
#include "platform/Engine.h"

using namespace sp;
using namespace sp::sim;

namespace {

struct Stand {
    const char* name;
};

}  // namespace

// A kept walk gives way as soon as the objects above the thing (not only its parent) or the
// marks read otherwise; each look it says what a fresh walk would.
TEST(LookMarks, AKeptWalkGivesWayWhenTheThingOrWhatIsAboveItMovesOrTheMarksChange) {
    Engine engine;
    GameObject* shelf = engine.createObject("Shelf");
    GameObject* slot = engine.createObject("Slot", engine.createObject("Active", shelf));
    GameObject* deep = slot;
    for (int i = 0; i < 8; ++i) deep = engine.createObject("Nested", deep);
    GameObject* employee = engine.createObject("Employee");
    GameObject* back = engine.createObject("ItemParent", employee);
    GameObject* me = engine.createObject("Player");
    GameObject* hands = engine.createObject("ItemParent", me);
    GameObject* pool = engine.createObject("PooledItems");
    GameObject* thing = engine.createObject("ComicBook", slot);

    Stand comics{"comics"};
    MarkTable<Stand> marks;
    marks.clear();
    marks.add(shelf);
    marks.add(employee);
    marks.add(me);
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
        marks.reset();
        marks.of(me)->character = true;
        if (step.employeeShown) marks.of(employee)->character = true;
        if (step.shelfShown) marks.of(shelf)->station = &comics;
        marks.settle(me);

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
