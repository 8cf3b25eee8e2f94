#include "game/agents/Employee.h"

#include <cmath>
#include <vector>

#include "game/characters/Item.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/stations/GameTable.h"
#include "game/stations/Machine.h"
#include "game/stations/Shelf.h"
#include "game/stations/TrashBox.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sp::game {

namespace {

constexpr double kPauseMs = 500.0;

struct EmployeeShared {
    bool _isDisposeTrash = false;
};

/// Where an employee stands to use a station: its employee point when the scene gives one, else
/// the station's own place.
glm::vec3 standPoint(const WeakRef<GameObject>& point, const Component& station) {
    return point ? point->position() : station.gameObject()->position();
}

/// The cleaning flag for the life of one cleaning job: set when it starts, cleared however it
/// ends (done, a station gone, or its routine stopped with the employee or the scene).
class CleaningFlag {
public:
    explicit CleaningFlag(Engine& engine) : engine_(engine) { Employee::_isDisposeTrash(engine_) = true; }
    ~CleaningFlag() { clear(); }
    CleaningFlag(const CleaningFlag&) = delete;
    CleaningFlag& operator=(const CleaningFlag&) = delete;
    void clear() { Employee::_isDisposeTrash(engine_) = false; }

private:
    Engine& engine_;
};

}  // namespace

/// The busy flag and the job shown in the dump, for the life of one choice: cleared however it
/// ends. It reaches its employee through a weak reference, since a routine stopped with a
/// destroyed employee outlives it by a moment.
class JobMark {
public:
    explicit JobMark(Employee& e) : employee_(&e) { e._isAction = true; }
    ~JobMark() {
        if (Employee* e = employee_.get()) {
            e->_isAction = false;
            e->job_ = EmployeeJob::None;
            e->jobTarget_.reset();
        }
    }
    JobMark(const JobMark&) = delete;
    JobMark& operator=(const JobMark&) = delete;
    void set(EmployeeJob job) {
        if (Employee* e = employee_.get()) e->job_ = job;
    }

private:
    WeakRef<Employee> employee_;
};

bool& Employee::_isDisposeTrash(Engine& engine) { return engine.statics<EmployeeShared>()._isDisposeTrash; }

LevelManager* Employee::level() const {
    GameManager* gm = GameManager::Instance(engine());
    return gm ? gm->LevelManager.get() : nullptr;
}

bool Employee::arrived() const {
    const glm::vec3 p = gameObject()->position();
    return std::abs(p.x - Target.x) < 0.1f && std::abs(p.z - Target.z) < 0.1f;
}

// ---- the choice ----------------------------------------------------------------------------------

Routine Employee::ChooseAction() {
    if (_isAction) co_return;
    JobMark mark(*this);
    WeakRef<LevelManager> lm(level());
    if (!lm) co_return;

    // Every seat of every bought table taken (by customers or by garbage) and nobody cleaning
    // yet: the flag is set in this very step, when the cleaning job starts, so a second employee
    // choosing in the same frame restocks instead.
    if (!_isDisposeTrash(engine()) && lm->GetActiveTablesCount() > 0 && !lm->GetRandomGameTableFromList()) {
        mark.set(EmployeeJob::Cleaning);
        co_await DisposeTrashAsync();
    } else if (lm->GetActiveMachineCount() > 0) {
        mark.set(EmployeeJob::Restocking);
        co_await GoToMachineAsync();
    }
}

// ---- walking -------------------------------------------------------------------------------------

Routine Employee::walkTo(Component* station, glm::vec3 point) {
    jobTarget_.reset(station);
    SetTarget(point, nullptr);
    co_await WaitUntil{[this] { return arrived(); }};
}

Routine Employee::throwAway() {
    LevelManager* lm = level();
    WeakRef<TrashBox> bin(lm ? lm->TrashBox.get() : nullptr);
    if (!bin) co_return;
    co_await walkTo(bin.get(), standPoint(bin->AITarget, *bin));
    // The bin empties a stack as the character walks in. One that was standing in it already (or
    // got more since it walked in) would keep what it has: the bin is told it is here again.
    if (bin && !Items.empty() && bin->holds(*this)) bin->Interaction(this);
}

// ---- restocking ----------------------------------------------------------------------------------

Routine Employee::GoToMachineAsync() {
    WeakRef<LevelManager> lm(level());
    WeakRef<Machine> machine(lm ? lm->GetRandomMachineFromList() : nullptr);
    if (!machine) co_return;
    const auto refusedByMachine = [&] { return !Items.empty() && CurrentItem() != machine->Type; };
    // Still filling up at the machine, with nothing else to see to.
    const auto filling = [&] { return static_cast<int>(Items.size()) < ItemCapacity && machine && !refusedByMachine(); };

    // What is left on its back of another kind would make the machine pass it over for good.
    if (refusedByMachine()) co_await throwAway();
    if (!machine) co_return;
    co_await walkTo(machine.get(), standPoint(machine->AITarget, *machine));

    // Filled up by the machine, whatever kind it makes.
    while (static_cast<int>(Items.size()) < ItemCapacity) {
        if (!machine) co_return;
        if (refusedByMachine()) {
            // Garbage a table handed it on the way: to the bin, and back.
            co_await throwAway();
            if (!machine) co_return;
            co_await walkTo(machine.get(), standPoint(machine->AITarget, *machine));
            continue;
        }
        co_await WaitUntil{[&] { return !filling(); }};
    }
    // Room for nothing: there is nothing to carry anywhere.
    if (Items.empty()) co_return;

    // A shelf of that kind with room; until there is one, it waits here.
    WeakRef<Shelf> shelf(lm ? lm->GetRandomShelvesFromList(CurrentItem()) : nullptr);
    Interactable = shelf.get();
    while (!shelf) {
        if (!lm) co_return;
        shelf.reset(lm->GetRandomShelvesFromList(CurrentItem()));
        Interactable = shelf.get();
        co_await NextFrame{};
    }

    co_await unloadAt(shelf);
    co_await WaitMs{kPauseMs};

    // What the first shelf had no room for: another shelf of that kind, or the bin.
    while (!Items.empty()) {
        shelf.reset(lm ? lm->GetRandomShelvesFromList(CurrentItem()) : nullptr);
        Interactable = shelf.get();
        if (shelf)
            co_await unloadAt(shelf);
        else
            co_await throwAway();
        co_await WaitMs{kPauseMs};
    }
}

Routine Employee::unloadAt(WeakRef<Shelf> shelf) {
    if (!shelf) co_return;
    co_await walkTo(shelf.get(), standPoint(shelf->AITarget, *shelf));
    // Until the shelf is full or nothing it takes is left; something else on its back (garbage a
    // table handed it) the shelf would never take, so it stops waiting for that.
    co_await WaitUntil{[&] {
        return !(shelf && shelf->Items.size() != shelf->ItemPlacerList.size() && !Items.empty() &&
                 CurrentItem() == shelf->CurrentItem);
    }};
}

// ---- cleaning ------------------------------------------------------------------------------------

Routine Employee::DisposeTrashAsync() {
    CleaningFlag cleaning(engine());
    WeakRef<LevelManager> lm(level());
    if (!lm) co_return;

    // Tables hand garbage only to a back that is empty or holds garbage already.
    if (!Items.empty() && CurrentItem() != ItemType::Garbage) co_await throwAway();

    // A copy: a table bought while it walks joins the level's list, and the walk goes on over the
    // tables there were when it set out.
    const std::vector<WeakRef<game::GameTable>> tables = lm ? lm->GameTables : std::vector<WeakRef<game::GameTable>>{};
    for (const WeakRef<game::GameTable>& table : tables) {
        if (!table || table->CurrentState != InteractableState::Active) continue;
        co_await walkTo(table.get(), standPoint(table->EmployeePlacer, *table));
        co_await NextFrame{};
    }

    co_await throwAway();
    cleaning.clear();
}

}  // namespace sp::game
