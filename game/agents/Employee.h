#pragma once
#include <glm/glm.hpp>

#include "game/characters/AICharacter.h"
#include "platform/EnumTable.h"
#include "platform/Routine.h"
#include "platform/WeakRef.h"

namespace sp {
class Engine;
}

namespace sp::game {

class LevelManager;
class Shelf;

/// What an employee is busy with, as the state dump shows it.
enum class EmployeeJob : int {
    None = 0,        ///< choosing, or nothing to do
    Restocking = 1,  ///< machine, then shelves of that kind (the bin for what none takes)
    Cleaning = 2,    ///< every bought table in turn, then the bin
};

struct EmployeeJobInfo {
    EmployeeJob value;
    const char* name;  ///< as dumps spell it
};

inline constexpr EmployeeJobInfo kEmployeeJobs[] = {
    {EmployeeJob::None, "None"},
    {EmployeeJob::Restocking, "Restocking"},
    {EmployeeJob::Cleaning, "Cleaning"},
};
static_assert(enumTableCovers<EmployeeJob>(kEmployeeJobs), "kEmployeeJobs needs one row per EmployeeJob, in value order");

/// A hired member of staff who runs the store alone: whenever it stands idle and is not busy it
/// picks one job and sees it through.
///
/// The choice (ChooseAction, which the idle state waits for on every idle physics step): when
/// every seat of every bought table is taken and nobody else is cleaning, it cleans; otherwise,
/// with a bought machine, it restocks; otherwise it does nothing and asks again next step.
///
/// Restocking: a random bought machine, waiting at it until its stack holds ItemCapacity items,
/// then a random bought shelf of that kind with room (waiting at the machine, a frame at a time,
/// until there is one), then more such shelves until its back is empty, the bin when no shelf
/// takes the rest. Cleaning: every bought table in level order, its employee spot in turn (the
/// table it walks into hands it garbage as it goes), then the bin.
///
/// Never stuck: what is on its back that the station it waits at will not take or add to
/// (garbage that reached it after its last visit to the bin, say) is taken to the bin first; at
/// the bin, what is still on its back once it stands inside goes too, even when it was standing
/// there already. The busy flag and the shared cleaning flag are cleared on every way out of a
/// job: when it ends, when a station it needs is gone, and when its routines are stopped (back
/// in its pool, or the scene ends). The jobs are routines owned by the employee, so none
/// outlives it.
class Employee : public AICharacter {
public:
    /// Busy: true while a job chosen by ChooseAction runs.
    bool _isAction = false;
    /// Cleaning, shared by every employee of the running game: true while any of them cleans,
    /// so that one at most does. Lives in the engine (across scene loads), false at first.
    static bool& _isDisposeTrash(Engine& engine);

    /// An employee keeps working whatever the game state.
    void OnGameStateChanged(GameState /*newState*/) override {}

    /// Starts one job unless busy and completes when it ends; completes at once when busy or
    /// when there is nothing to do.
    virtual Routine ChooseAction();
    /// The idle state waits for ChooseAction before it checks for a walk. While busy the choice
    /// would complete at once, so there is nothing to wait for: the idle state checks at once
    /// (the same outcome, without a routine for every idle step of a job).
    Routine idleChoice() override { return _isAction ? Routine() : ChooseAction(); }
    /// A shelf it was not sent to does not take its items.
    bool keepsToItsStation() const override { return true; }

    // ---- for the state dump ------------------------------------------------------------------
    EmployeeJob job() const { return job_; }
    /// The station the running job walks to or waits at; none between jobs.
    Component* jobTarget() const { return jobTarget_.get(); }

private:
    /// The restocking job.
    Routine GoToMachineAsync();
    /// The cleaning job.
    Routine DisposeTrashAsync();

    /// Walks to `point` (no look-at target) for `station` and waits until it has arrived; at
    /// once when it already stands there.
    Routine walkTo(Component* station, glm::vec3 point);
    /// Walks to `shelf` and waits while it has room and the back holds something it takes.
    Routine unloadAt(WeakRef<Shelf> shelf);
    /// To the bin; once inside, whatever has landed on its back goes in.
    Routine throwAway();
    /// Within 0.1 of Target on x and z (height ignored).
    bool arrived() const;
    LevelManager* level() const;

    EmployeeJob job_ = EmployeeJob::None;
    WeakRef<Component> jobTarget_;

    friend class JobMark;
};

}  // namespace sp::game
