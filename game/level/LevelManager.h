#pragma once
#include <string>
#include <vector>

#include "game/characters/ItemType.h"
#include "game/frame/ManagerBase.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class CashRegister;
class GameTable;
class Machine;
class Player;
class Shelf;
class TrashBox;

/// The level's knowledge of itself: the registries of its shelves, machines and poker tables,
/// the register, the trash box and the player; customer spawning on a fixed period; the random
/// picks customers and employees make; staff upgrades; the HR camera.
///
/// Stations register on their own first frames and stay registered whatever their state, so
/// every pick filters by state. Registries keep insertion order and are never emptied.
///
/// Creation forces MainMenu and registers it with the game manager. Spawning starts with the
/// first shelf's registration (first run after CustomerDelayTime, then every CustomerDelayTime
/// seconds) but spawns nobody until the game first enters InGame (Control).
class LevelManager : public ManagerBase {
public:
    LevelManager();

    std::string SprCashRegister;  ///< bubble of a customer joining the register queue
    std::string SprGameTable;     ///< bubble of a customer going on to a poker table
    std::string SprHappy;         ///< bubble of a customer who paid, or sits down
    std::string SprSad;           ///< a sad bubble; nothing shows it
    /// Raised after each shelf registration.
    Event<> OnShelvesListChanged;
    WeakRef<game::TrashBox> TrashBox;
    std::vector<WeakRef<Shelf>> Shelves;
    std::vector<WeakRef<Machine>> Machines;
    std::vector<WeakRef<GameTable>> GameTables;
    WeakRef<game::CashRegister> CashRegister;
    WeakRef<game::Player> Player;
    int MaxCustomerCapacity = 0;    ///< most customers active at once
    float CustomerDelayTime = 0.0f; ///< first delay and period of spawning, seconds (positive)
    WeakRef<GameObject> HRCam;
    bool Control = false;  ///< spawning allowed; set when the game first enters InGame
    int EmployeeCost = 100;

    /// Appends the shelf, then raises OnShelvesListChanged.
    void AddShelvesList(Shelf* shelf);
    /// Starts the spawning period when exactly one shelf is registered.
    void OnCustomersStartArriving();
    /// One spawning attempt: a customer from the pool, wanting 1 to its current ItemCapacity
    /// items, sent to a random active shelf with items and room for it. Does nothing without
    /// Control, with MaxCustomerCapacity customers active, or with no such shelf.
    void SpawnCustomer();

    /// A random active shelf with room for another customer and at least one item; none if
    /// there is none.
    Shelf* GetRandomShelvesFromList();
    /// A random active shelf of that kind that is not full; none if there is none.
    Shelf* GetRandomShelvesFromList(game::ItemType itemType);
    int GetActiveTablesCount() const;
    /// A random active table with a free seat (each table listed once); none if there is none.
    GameTable* GetRandomGameTableFromList();
    /// A random active machine. Callers ask only after GetActiveMachineCount() was at least 1;
    /// with no active machine it still returns none.
    Machine* GetRandomMachineFromList();
    int GetActiveMachineCount() const;
    /// i × EmployeeCost.
    int GetEmployeeCost(int i) const { return i * EmployeeCost; }
    /// Sets ItemCapacity on every member of the staff pool, hired or not.
    void SwitchEmployeeCapacity(int i);
    /// SetMoveSpeed(i) on every member of the staff pool.
    void SwitchEmployeeMoveSpeed(int i);
    /// Shows HRCam for 3000 ms without holding up the frame loop.
    void OpenHRCam();
    Routine TaskOpenHRCam();

    void OnGameStateChanged(GameState newState) override;

    void awake() override;
    void start() override;
    void onDisable() override;

private:
    /// A uniformly random one of the bought `stations` that `keep` accepts, none when there is
    /// none (one random draw, and only then).
    template <class T, class Keep>
    T* pickBought(const std::vector<WeakRef<T>>& stations, Keep keep);

    ScopedSubscription _arrivingSub;  ///< OnCustomersStartArriving on OnShelvesListChanged
};

}  // namespace sp::game
