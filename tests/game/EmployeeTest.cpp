// Employees on their own in a small store: choosing a job, restocking from a machine to the
// shelves of its kind, cleaning the tables when every seat is taken, the bin for what is left,
// and what is left running when one goes back to its pool or is gone mid-job.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "StationFixture.h"
#include "game/characters/Garbage.h"
#include "game/stations/GameTable.h"
#include "game/stations/TrashBox.h"
#include "platform/Collider.h"
#include "platform/ComponentRegistry.h"

namespace sp::game::testing {
namespace {

class EmployeeTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        makeFloor(40.0f);

        GameObject* obj = engine.createObject("TrashBox");
        obj->setPosition(kBin);
        bin = obj->addComponent<TrashBox>();
        bin->ItemParent = engine.createObject("ItemParent", obj);
        bin->AITarget = engine.createObject("AITarget", obj);
        bin->AITarget->setLocalPosition({-0.8f, 0.0f, 0.0f});
        trigger(obj, {2.0f, 1.0f, 2.0f});
        level->TrashBox = bin;
    }

    static constexpr glm::vec3 kBin{7.0f, 0.0f, 0.0f};

    /// An employee at `at` with room for `capacity`, walking at 5; its first frame still to come.
    template <class T = Employee>
    T* hire(const std::string& name, glm::vec3 at = {0, 0, 0}, int capacity = 3) {
        T* e = makeCharacter<T>(name, at);
        e->ItemCapacity = capacity;
        e->Target = at;  // standing where it is meant to
        return e;
    }

    /// A trigger volume on `obj`, `size` across, so walking in reports the station.
    void trigger(GameObject* obj, glm::vec3 size, glm::vec3 center = {0, 0, 0}) {
        auto* box = obj->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        box->center = center;
        box->refresh();
    }

    /// A bought machine making `kind` whose saved pile holds `pile` of them. Employees stand on
    /// its middle.
    Machine* machine(ItemType kind, int pile, int id = 1, glm::vec3 at = {-5, 0, 0}) {
        const std::string i = std::to_string(id);
        prefs->setInt(i + "MachinebhhCurrentState", 1);
        prefs->setInt(i + "MachinekhbgkgfCostInt", 0);
        prefs->setInt(i + "MachinebkbkItemCount", pile);
        prefs->setInt(i + "MachineohygyfbvItemTypeInt", static_cast<int>(kind));
        Machine* m = makeMachine(500, InteractableState::Passive, id, at);
        m->Type = kind;
        trigger(m->gameObject(), {2.0f, 1.0f, 2.0f});
        return m;
    }

    /// A shelf of `kind` with `slots` slots, `stocked` of them filled; employees stand 1 in front.
    Shelf* shelf(ItemType kind, int slots, int id, glm::vec3 at, InteractableState state = InteractableState::Active,
                 int stocked = 0) {
        Shelf* s = makeShelf(0, state, id, slots, kind, at);
        trigger(s->gameObject(), {3.0f, 1.0f, 3.0f}, {0.0f, 0.0f, -0.5f});
        engine.step();
        for (int i = 0; i < stocked; ++i) s->AddItemFromItems(pools->GetItemFromPool(kind), true);
        return s;
    }

    /// A table of `seats` seats, the first `taken` of them taken by the garbage lying there.
    /// Employees stand 1 in front of it.
    game::GameTable* table(int seats, int taken, glm::vec3 at, InteractableState state = InteractableState::Active) {
        const int id = ++tables_;
        GameObject* obj = engine.createObject("Table" + std::to_string(id), nullptr, false);
        obj->setPosition(at);
        auto* t = obj->addComponent<game::GameTable>();
        t->CurrentState = state;
        t->ID = id;
        t->_removeItemDuration = 1.0f;
        t->Active = engine.createObject("Active", obj);
        for (int i = 0; i < seats; ++i) {
            GameObject* seat = engine.createObject("Seat" + std::to_string(i), t->Active.get());
            seat->setLocalPosition({static_cast<float>(i) - 0.5f, 0.0f, -1.0f});
            GameObject* spot = engine.createObject("GarbageSpot", t->Active.get());
            auto* placer = seat->addComponent<ItemPlacer>();
            placer->Placer = spot->addComponent<ItemPlacer>();
            t->CustomerPlacers.emplace_back(placer);
        }
        t->EmployeePlacer = engine.createObject("EmployeePlacer", obj);
        t->EmployeePlacer->setLocalPosition({0.0f, 0.0f, 1.0f});
        trigger(obj, {2.4f, 1.0f, 2.8f});
        obj->setActive(true);
        for (int i = 0; i < taken; ++i) {
            ItemPlacer* seat = t->CustomerPlacers[static_cast<std::size_t>(i)].get();
            auto* g = dynamic_cast<Garbage*>(pools->GetItemFromPool(ItemType::Garbage));
            seat->IsItFull = true;
            g->gameObject()->setParent(seat->Placer->gameObject());
            g->gameObject()->setLocalPosition(glm::vec3(0.0f));
            g->Placer = seat;
            t->AddGarbages(g);
        }
        return t;
    }
    /// Garbage lying on tables or carried: handed out by the pool and not back.
    int garbageOut() const {
        return static_cast<int>(std::count_if(pools->GarbagePool.begin(), pools->GarbagePool.end(),
                                              [](const auto& g) { return g && g->gameObject()->activeSelf(); }));
    }

    /// Runs frames until `done` holds or `seconds` have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double end = engine.clock().time + seconds;
        while (engine.clock().time < end) {
            if (done()) return true;
            engine.step();
        }
        return done();
    }

    /// The stations `e` walks to during the rest of its job (or the next one, when it is not busy
    /// yet), by name, each once in a row (also a walk to where it stands already). `each` runs on
    /// every frame of it.
    std::vector<std::string> route(Employee* e, double seconds = 30.0, const std::function<void()>& each = [] {}) {
        std::vector<std::string> out;
        const auto note = [&] {
            if (const Component* t = e->jobTarget())
                if (out.empty() || out.back() != t->gameObject()->name()) out.push_back(t->gameObject()->name());
        };
        note();
        ScopedSubscription walks = e->OnTargetChanged.subscribe(note);
        bool started = e->_isAction;
        runUntil([&] {
            each();
            started = started || e->_isAction;
            return started && !e->_isAction;
        }, seconds);
        return out;
    }

    static bool standsAt(const Character* c, glm::vec3 p) {
        const glm::vec3 q = c->gameObject()->position();
        return std::abs(q.x - p.x) < 0.1f && std::abs(q.z - p.z) < 0.1f;
    }
    bool cleaning() { return Employee::_isDisposeTrash(engine); }
    /// What the state dump shows of `e`.
    nlohmann::json shown(const Employee* e) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& f : engine.registry().find("Employee")->fields) out[f.name] = f.get(*e);
        return out;
    }
    /// Routines still running on behalf of `c`.
    int routinesOf(const Component* c) {
        int n = 0;
        for (const auto& r : engine.routines().list())
            if (r.owner == c) ++n;
        return n;
    }

    TrashBox* bin = nullptr;

private:
    int tables_ = 0;
};

using Strings = std::vector<std::string>;

TEST_F(EmployeeTest, RestocksFromAMachineToAShelfOfItsKindThenChoosesAgain) {
    Machine* m = machine(ItemType::ComicBook, 5);
    Shelf* s = shelf(ItemType::ComicBook, 6, 1, {0, 0, 4});
    Employee* e = hire("Employee");
    physicsStep();  // first frame, then its first idle step chooses
    EXPECT_TRUE(e->_isAction);
    EXPECT_EQ(e->job(), EmployeeJob::Restocking);
    const auto dump = shown(e);
    EXPECT_EQ(dump["Job"], "Restocking");
    EXPECT_EQ(dump["JobTarget"], "Machine1");
    EXPECT_EQ(dump["_isAction"], true);
    EXPECT_EQ(dump["_isDisposeTrash"], false);

    EXPECT_EQ(route(e), (Strings{"Machine1", "Shelf1"}));
    EXPECT_EQ(e->job(), EmployeeJob::None);
    EXPECT_EQ(shown(e)["Job"], "None");
    EXPECT_EQ(m->Items.size(), 2u);
    engine.runFor(1.0);  // the last ones land
    EXPECT_EQ(s->Items.size(), 3u) << "its full stack";
    EXPECT_TRUE(e->Items.empty());
    EXPECT_EQ(e->Interactable.get(), s);
    EXPECT_TRUE(e->_isAction) << "the next idle step started the next job";
    EXPECT_EQ(e->jobTarget(), m);
}


// A table of cases for one test: each case gets a store of its own.
template <class Case>
class EmployeeCases : public EmployeeTest, public ::testing::WithParamInterface<Case> {};
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}
// A case prints as its name.
template <class Case>
    requires requires(const Case& c) { c.name; }
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Filled up with figures and no shelf of figures to take them: it waits at the machine, a frame
// at a time, until one can.
struct FigureShelfCase {
    const char* name;
    bool boughtLater;  ///< else full at first, and one item is taken
};
using WaitsForAShelf = EmployeeCases<FigureShelfCase>;

TEST_P(WaitsForAShelf, AtTheMachineWithFiguresUntilAShelfOfFiguresHasRoom) {
    const FigureShelfCase k = GetParam();
    Machine* m = machine(ItemType::Figure, 3);
    shelf(ItemType::ComicBook, 6, 1, {0, 0, 4});
    Shelf* figures = shelf(ItemType::Figure, 4, 2, {4, 0, 4},
                           k.boughtLater ? InteractableState::Passive : InteractableState::Active, k.boughtLater ? 0 : 4);
    Employee* e = hire("Employee");
    engine.runFor(8.0);
    EXPECT_EQ(e->Items.size(), 3u);
    EXPECT_EQ(e->CurrentItem(), ItemType::Figure);
    EXPECT_TRUE(standsAt(e, m->AITarget->position())) << "still at the machine";
    EXPECT_TRUE(e->_isAction);
    EXPECT_FALSE(e->Interactable);

    if (k.boughtLater)
        figures->SetCurrentState(InteractableState::Active, false);
    else
        pools->ReturnObjectToPool(figures->RemoveItemFromItems(nullptr)->gameObject());
    ASSERT_TRUE(runUntil([&] { return e->jobTarget() == figures; }, 1.0)) << "off at once";
    EXPECT_EQ(e->Interactable.get(), figures);
    // One slot free: the other two find no shelf and go to the bin.
    EXPECT_EQ(route(e), k.boughtLater ? (Strings{"Shelf2"}) : (Strings{"Shelf2", "TrashBox"}));
    engine.runFor(1.0);
    EXPECT_EQ(figures->Items.size(), k.boughtLater ? 3u : 4u);
    EXPECT_TRUE(e->Items.empty());
}

INSTANTIATE_TEST_SUITE_P(Employee, WaitsForAShelf,
                         ::testing::Values(FigureShelfCase{"BoughtLater", true}, FigureShelfCase{"FullThenOneTaken", false}),
                         caseName<FigureShelfCase>);

struct SecondShelfCase {
    const char* name;
    bool another;
};
using RestOfTheStack = EmployeeCases<SecondShelfCase>;

TEST_P(RestOfTheStack, WhatTheFirstShelfHasNoRoomForGoesToAnotherShelfOrTheBin) {
    const bool another = GetParam().another;
    machine(ItemType::ComicBook, 5);
    Shelf* small = shelf(ItemType::ComicBook, 2, 1, {0, 0, 4});
    Shelf* other = shelf(ItemType::ComicBook, 6, 2, {4, 0, 4}, InteractableState::Passive);
    Employee* e = hire("Employee", {0, 0, 0}, 5);
    // Bought once the employee has made for the small one, so that the first pick is that.
    ASSERT_TRUE(runUntil([&] { return e->jobTarget() == small; }, 10.0));
    if (another) other->SetCurrentState(InteractableState::Active, false);

    EXPECT_EQ(route(e), another ? (Strings{"Shelf1", "Shelf2"}) : (Strings{"Shelf1", "TrashBox"}));
    engine.runFor(1.0);  // the last ones land
    EXPECT_EQ(small->Items.size(), 2u);
    EXPECT_EQ(other->Items.size(), another ? 3u : 0u);
    EXPECT_TRUE(e->Items.empty());
    const auto binned = std::count_if(pools->ComicBookPool.begin(), pools->ComicBookPool.end(),
                                      [](const auto& c) { return c && !c->gameObject()->activeSelf(); });
    EXPECT_EQ(binned, another ? 0 : 3) << "thrown away, back in the pool";
}

INSTANTIATE_TEST_SUITE_P(Employee, RestOfTheStack,
                         ::testing::Values(SecondShelfCase{"AnotherShelf", true}, SecondShelfCase{"NoOtherShelf", false}),
                         caseName<SecondShelfCase>);

// Garbage on its back would make the machine pass it over for good: it goes to the bin first,
// also when it stands in the bin already, and when a table hands it some at the machine.
enum class When { AwayFromTheBin, StandingInTheBin, WaitingAtTheMachine };
struct LeftoverCase {
    const char* name;
    When when;
};
using Leftovers = EmployeeCases<LeftoverCase>;

TEST_P(Leftovers, GoToTheBinAndTheMachineFillsItUpAfterwards) {
    const When when = GetParam().when;
    const glm::vec3 start = when == When::StandingInTheBin ? bin->AITarget->position() : glm::vec3(0.0f);
    Employee* e = hire("Employee", start);
    shelf(ItemType::ComicBook, 6, 1, {0, 0, 4});
    Machine* m = nullptr;
    std::vector<Item*> garbage;
    if (when == When::WaitingAtTheMachine) {
        m = machine(ItemType::ComicBook, 0);  // nothing made yet
        ASSERT_TRUE(runUntil([&] { return standsAt(e, m->AITarget->position()); }, 5.0));
        garbage.push_back(makeItem<Garbage>(ItemType::Garbage));
    } else {
        physicsStep(5);  // nothing to do yet: it stands where it is, and the bin lists it if it is in it
        EXPECT_EQ(bin->holds(*e), when == When::StandingInTheBin);
        garbage = {makeItem<Garbage>(ItemType::Garbage), makeItem<Garbage>(ItemType::Garbage)};
    }
    for (Item* g : garbage) e->AddItemList(g);
    engine.runFor(1.1);
    ASSERT_EQ(e->Items.size(), garbage.size()) << "landed after it walked in: the bin has not taken them";
    ASSERT_EQ(e->CurrentItem(), ItemType::Garbage);
    if (!m) m = machine(ItemType::ComicBook, 0);

    // The machine makes its three, one every 3 s.
    gm->SetState(GameState::InGame);
    // Emptied at its first visit to the bin: once there, never again.
    const Strings seen = route(e, 30.0);
    EXPECT_EQ(seen, (Strings{"TrashBox", "Machine1", "Shelf1"}));
    EXPECT_TRUE(e->Items.empty());
    EXPECT_FALSE(e->_isAction);
    engine.runFor(1.0);
    for (Item* g : garbage)
        EXPECT_FALSE(g->gameObject()->activeSelf()) << "in the bin, back in the pool";
}

INSTANTIATE_TEST_SUITE_P(Employee, Leftovers,
                         ::testing::Values(LeftoverCase{"AwayFromTheBin", When::AwayFromTheBin},
                                           LeftoverCase{"StandingInTheBin", When::StandingInTheBin},
                                           LeftoverCase{"HandedGarbageAtTheMachine", When::WaitingAtTheMachine}),
                         caseName<LeftoverCase>);

// With nothing it can do, every idle physics step asks again, and each choice completes at once.
class CountingEmployee : public Employee {
public:
    int choices = 0;
    Routine ChooseAction() override {
        ++choices;
        return Employee::ChooseAction();
    }
};

enum class Idle { EmptyStore, OnlyUnboughtStations, SomeoneElseCleans };
struct IdleCase {
    const char* name;
    Idle store;
};
using NothingToDo = EmployeeCases<IdleCase>;

TEST_P(NothingToDo, ItStandsStillAndReDecidesEveryStep) {
    switch (GetParam().store) {
        case Idle::EmptyStore: break;
        case Idle::OnlyUnboughtStations:
            makeMachine(500, InteractableState::Passive, 1, {-5, 0, 0});
            table(2, 2, {0, 0, -5}, InteractableState::Passive);
            break;
        case Idle::SomeoneElseCleans:  // and no machine
            table(2, 2, {0, 0, -5});
            Employee::_isDisposeTrash(engine) = true;
            break;
    }
    auto* e = hire<CountingEmployee>("Employee");
    physicsStep(20);
    EXPECT_EQ(e->choices, 20) << "one choice per idle step";
    EXPECT_FALSE(e->_isAction);
    EXPECT_EQ(e->job(), EmployeeJob::None);
    EXPECT_EQ(mainType(e), CharacterMainStateType::Idle);
    EXPECT_TRUE(standsAt(e, {0, 0, 0}));
    EXPECT_EQ(routinesOf(e), 0) << "every choice completed in its step";
}

INSTANTIATE_TEST_SUITE_P(Employee, NothingToDo,
                         ::testing::Values(IdleCase{"EmptyStore", Idle::EmptyStore},
                                           IdleCase{"OnlyUnboughtStations", Idle::OnlyUnboughtStations},
                                           IdleCase{"SomeoneElseCleans", Idle::SomeoneElseCleans}),
                         caseName<IdleCase>);

// The table check and the start of cleaning fall in one step, so of two employees choosing in
// the same step one cleans and the other restocks; a free seat anywhere means nobody cleans.
struct SeatsCase {
    const char* name;
    int freeSeatsOnSecond;
    InteractableState second;
    int cleaners;
};
using WhoCleans = EmployeeCases<SeatsCase>;

TEST_P(WhoCleans, OnlyWhenEverySeatIsTakenAndThenOnlyOne) {
    const SeatsCase k = GetParam();
    machine(ItemType::ComicBook, 6);
    shelf(ItemType::ComicBook, 6, 1, {0, 0, 4});
    table(2, 2, {-3, 0, -5});
    table(2, 2 - k.freeSeatsOnSecond, {3, 0, -5}, k.second);
    Employee* a = hire("A", {0, 0, 0});
    Employee* b = hire("B", {1, 0, 0});
    physicsStep();
    const auto jobs = [&](EmployeeJob j) { return (a->job() == j) + (b->job() == j); };
    EXPECT_EQ(jobs(EmployeeJob::Cleaning), k.cleaners);
    EXPECT_EQ(jobs(EmployeeJob::Restocking), 2 - k.cleaners);
    EXPECT_EQ(cleaning(), k.cleaners == 1);
    engine.runFor(3.0);
    EXPECT_EQ(jobs(EmployeeJob::Cleaning), k.cleaners) << "the other one never starts cleaning too";
    if (k.cleaners == 0) return;
    Employee* cleaner = a->job() == EmployeeJob::Cleaning ? a : b;
    route(cleaner);
    EXPECT_FALSE(cleaning()) << "cleared at the bin";
    // The tables hand it their garbage as it goes; what lands after it walked into the bin goes
    // there first thing in its next job.
    engine.runFor(10.0);
    EXPECT_EQ(garbageOut(), 0);
    EXPECT_EQ(level->GetRandomGameTableFromList() != nullptr, true) << "seats free again";
}

INSTANTIATE_TEST_SUITE_P(Employee, WhoCleans,
                         ::testing::Values(SeatsCase{"EverySeatTaken", 0, InteractableState::Active, 1},
                                           SeatsCase{"OneFreeSeat", 1, InteractableState::Active, 0},
                                           SeatsCase{"FreeSeatsOnlyOnAnUnboughtTable", 2, InteractableState::Passive, 1}),
                         caseName<SeatsCase>);

// Every bought table in list order, garbage or not, then the bin; a table that joins the list on
// the way is not part of this round.
TEST_F(EmployeeTest, TheCleaningRouteVisitsEveryBoughtTableInOrderThenTheBin) {
    table(2, 2, {-4, 0, -5});
    table(2, 2, {0, 0, -5}, InteractableState::Passive);
    table(1, 1, {4, 0, -5});
    table(2, 2, {4, 0, -8});
    Employee* e = hire("Employee");
    physicsStep();
    ASSERT_EQ(e->job(), EmployeeJob::Cleaning);
    // A fifth table joins the level's list (which moves in memory as it grows) once the round is
    // on its way to the third.
    bool added = false;
    const Strings seen = route(e, 30.0, [&] {
        if (added || !e->jobTarget() || e->jobTarget()->gameObject()->name() != "Table3") return;
        table(2, 2, {8, 0, -5});
        added = true;
    });
    ASSERT_TRUE(added);
    EXPECT_EQ(level->GameTables.size(), 5u);
    EXPECT_EQ(seen, (Strings{"Table1", "Table3", "Table4", "TrashBox"}));
    EXPECT_TRUE(standsAt(e, bin->AITarget->position()));
    EXPECT_FALSE(cleaning());
    EXPECT_FALSE(e->_isAction);
}

// Back in its pool, or gone with its object, in the middle of a job: nothing of the job runs on,
// and neither its busy flag nor the shared cleaning flag stays set.
struct TakenAwayCase {
    const char* name;
    bool tablesFull;
    bool destroy;
};
using TakenAway = EmployeeCases<TakenAwayCase>;

TEST_P(TakenAway, MidJobLeavesNoRoutineAndNoFlagBehind) {
    const TakenAwayCase k = GetParam();
    machine(ItemType::ComicBook, 2);
    shelf(ItemType::ComicBook, 6, 1, {0, 0, 4});
    table(2, k.tablesFull ? 2 : 0, {-3, 0, -5});
    Employee* e = hire("Employee");
    engine.runFor(1.0);
    ASSERT_EQ(e->job(), k.tablesFull ? EmployeeJob::Cleaning : EmployeeJob::Restocking);
    ASSERT_GT(routinesOf(e), 0);
    EXPECT_EQ(cleaning(), k.tablesFull);

    if (k.destroy) {
        engine.destroy(e->gameObject());
        engine.step();
        EXPECT_EQ(engine.routines().running(), 0u);
        EXPECT_FALSE(cleaning());
        engine.runFor(5.0);
        return;
    }
    pools->ReturnObjectToPool(e->gameObject());
    EXPECT_EQ(routinesOf(e), 0);
    EXPECT_FALSE(e->_isAction);
    EXPECT_EQ(e->job(), EmployeeJob::None);
    EXPECT_FALSE(cleaning());
    engine.runFor(5.0);
    EXPECT_EQ(routinesOf(e), 0);

    // Hired again: it chooses afresh.
    e->gameObject()->setActive(true);
    EXPECT_TRUE(runUntil([&] { return e->_isAction; }, 5.0));
}

INSTANTIATE_TEST_SUITE_P(Employee, TakenAway,
                         ::testing::Values(TakenAwayCase{"BackInItsPoolWhileRestocking", false, false},
                                           TakenAwayCase{"BackInItsPoolWhileCleaning", true, false},
                                           TakenAwayCase{"DestroyedWhileCleaning", true, true}),
                         caseName<TakenAwayCase>);

}  // namespace
}  // namespace sp::game::testing
