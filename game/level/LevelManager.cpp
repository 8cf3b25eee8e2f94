/*
 * Keeps the level's station lists, picks random stations from them, and sends customers to shelves
 * on a repeating timer. The first shelf to register arms the timer through OnShelvesListChanged;
 * each run of the step re-arms it and makes one attempt, which can succeed only once Control is
 * set. Picks of shelves, tables and machines share pickBought, which considers only stations in
 * the Active state. The pools are looked up through the game manager at each use, so every user
 * copes with their absence. Staff upgrades are written straight into the members of EmployeePool.
 */
#include "game/level/LevelManager.h"

#include <algorithm>

#include "game/agents/Customer.h"
#include "game/characters/AICharacter.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/GameTable.h"
#include "game/stations/Machine.h"
#include "game/stations/Shelf.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sp::game {

namespace {
constexpr double kHRCamMs = 3000.0;

// None when there is no game manager yet or it has no pools registered; callers must test the
// result.
ObjectPoolingManager* poolsOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->ObjectPoolingManager.get() : nullptr;
}

// Stations stay registered whatever their state: the picks and counts keep to the bought ones.
template <class T>
bool bought(const T* station) {
    // An expired reference arrives here as null and counts as not bought, so callers need no test
    // of their own.
    return station && station->CurrentState == InteractableState::Active;
}

template <class T>
int countBought(const std::vector<WeakRef<T>>& stations) {
    int n = 0;
    for (const WeakRef<T>& s : stations)
        if (bought(s.get())) ++n;
    return n;
}
}  // namespace

// The step's name is the link to OnCustomersStartArriving, which arms it by the same string; the
// two must stay equal or the timer never starts.
LevelManager::LevelManager() {
    // The spawning period: each run re-arms the next one first, so a spawn never delays it.
    defineStep("SpawnCustomer", [this] {
        invoke("SpawnCustomer", CustomerDelayTime);
        SpawnCustomer();
    });
}

// ---- lifecycle ---------------------------------------------------------------------------------

void LevelManager::awake() {
    ManagerBase::awake();
    if (GameManager* gm = GameManager::Instance(engine())) {
        gm->SetState(GameState::MainMenu);
        gm->LevelManager = this;
    }
    // The subscription comes from here and not from the scene, so a shelf registered before this
    // point would be listed without arming the timer.
    _arrivingSub = OnShelvesListChanged.subscribe([this] { OnCustomersStartArriving(); }, this);
}

void LevelManager::start() {
    // The saved staff and player upgrades, in this order.
    GameManager* gm = GameManager::Instance(engine());
    // Each link of this chain may be missing; without the in-game group there are no panels to ask
    // and the start ends quietly. The two panels are likewise tested one by one.
    UIInGameGroup* play = gm && gm->UIManager ? gm->UIManager->InGameGroup.get() : nullptr;
    if (!play) return;
    if (UIHROfficePanel* hr = play->HROffice.get()) {
        hr->SwicthCapacity();
        hr->SwitchMoveSpeed();
    }
    if (UIUManagerPanel* manager = play->ManagerOffice.get()) {
        manager->SwicthCapacity();
        manager->SwitchMoveSpeed();
    }
}

// Shelves can still register afterwards, but their event no longer reaches
// OnCustomersStartArriving.
void LevelManager::onDisable() {
    _arrivingSub.reset();
}

void LevelManager::OnGameStateChanged(GameState newState) {
    // Nothing in this class clears Control again, so leaving InGame does not stop the spawning
    // attempts.
    if (newState == GameState::InGame) Control = true;
}

// ---- registries and spawning -------------------------------------------------------------------

void LevelManager::AddShelvesList(Shelf* shelf) {
    Shelves.emplace_back(shelf);
    OnShelvesListChanged.raise();
}

void LevelManager::OnCustomersStartArriving() {
    // The test is for exactly one, not at least one: the step re-arms itself, so arming it again
    // for the second shelf would run two timers side by side and double the rate.
    if (Shelves.size() == 1) invoke("SpawnCustomer", CustomerDelayTime);
}

// Everything that can fail without a customer is tested first, because taking one from the pool
// switches it on and a later return would leave it standing about without a shelf. The want is
// drawn with an exclusive upper bound: an ItemCapacity of 4 gives range(1, 5), so 1 to 4, and the
// result replaces the old capacity.
void LevelManager::SpawnCustomer() {
    if (!Control) return;
    ObjectPoolingManager* pools = poolsOf(engine());
    if (!pools || pools->GetActiveCustomersCount() >= MaxCustomerCapacity) return;
    Shelf* shelf = GetRandomShelvesFromList();
    if (!shelf) return;
    Customer* customer = pools->GetCustomerFromPool();
    if (!customer) return;
    // Bounded by its own current want, so a reused customer never wants more than last time.
    customer->ItemCapacity = engine().random().range(1, customer->ItemCapacity + 1);
    // The bubble shows the sprite of the shelf's item, read from the template copy. A missing
    // canvas or template costs only the picture; the customer is still sent.
    if (UICharacterCanvas* bubble = customer->CharacterCanvas.get())
        if (Item* look = pools->GetItemFromType(static_cast<int>(shelf->CurrentItem))) bubble->UpdateImg(look->ItemSprite);
    customer->Interactable = shelf;
    if (GameObject* target = shelf->AITarget.get()) customer->SetTarget(target->position(), nullptr);
    shelf->AddCustomerList(customer);
    // Raised last, so listeners meet a customer that already has its want, its target and its
    // place in the shelf's list.
    GameEvents::Of(engine()).OnCustomerSpawned.raise(*customer);
}

// ---- random picks ------------------------------------------------------------------------------

template <class T, class Keep>
T* LevelManager::pickBought(const std::vector<WeakRef<T>>& stations, Keep keep) {
    // Candidates are gathered before the draw, so each one is equally likely whatever its place in
    // the list. The upper bound is exclusive: three candidates give range(0, 3) and an index of 0
    // to 2. The empty case must leave before the draw, as there would be nothing to index.
    std::vector<T*> candidates;
    for (const WeakRef<T>& ref : stations)
        if (T* s = ref.get(); bought(s) && keep(*s)) candidates.push_back(s);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(candidates.size())))];
}

Shelf* LevelManager::GetRandomShelvesFromList() {
    return pickBought(Shelves, [](const Shelf& s) {
        // The size is cast because CustomerCapacity is compared as a signed number. A shelf with
        // capacity 3 and 3 customers is already full.
        return static_cast<int>(s.Customers.size()) < s.CustomerCapacity && !s.Items.empty();
    });
}

Shelf* LevelManager::GetRandomShelvesFromList(game::ItemType itemType) {
    return pickBought(Shelves, [itemType](const Shelf& s) {
        // Room is counted in placers: with 6 placers, a shelf holding 5 items qualifies and one
        // holding 6 does not.
        return s.CurrentItem == itemType && s.Items.size() < s.ItemPlacerList.size();
    });
}

int LevelManager::GetActiveTablesCount() const { return countBought(GameTables); }

GameTable* LevelManager::GetRandomGameTableFromList() {
    // Each table listed once, however many seats are free.
    return pickBought(GameTables, [](const GameTable& t) {
        return std::any_of(t.CustomerPlacers.begin(), t.CustomerPlacers.end(),
                           [](const WeakRef<ItemPlacer>& seat) { return seat && !seat->IsItFull; });
    });
}

Machine* LevelManager::GetRandomMachineFromList() {
    return pickBought(Machines, [](const Machine&) { return true; });
}

int LevelManager::GetActiveMachineCount() const { return countBought(Machines); }

// ---- staff -------------------------------------------------------------------------------------

void LevelManager::SwitchEmployeeCapacity(int i) {
    // Switched-off members are included, so an employee already in the pool has the upgrade when
    // hired later. The cashier is included too once GetCasier has listed it.
    if (ObjectPoolingManager* pools = poolsOf(engine()))
        for (const WeakRef<AICharacter>& e : pools->EmployeePool)
            if (e) e->ItemCapacity = i;
}

void LevelManager::SwitchEmployeeMoveSpeed(int i) {
    if (ObjectPoolingManager* pools = poolsOf(engine()))
        for (const WeakRef<AICharacter>& e : pools->EmployeePool)
            if (e) e->SetMoveSpeed(i);
}

void LevelManager::OpenHRCam() { startRoutine(TaskOpenHRCam()); }

Routine LevelManager::TaskOpenHRCam() {
    // The camera is tested again after the wait, because the reference is weak and its object may
    // go away in those three seconds.
    if (HRCam) HRCam->setActive(true);
    co_await WaitMs{kHRCamMs};
    if (HRCam) HRCam->setActive(false);
}

}  // namespace sp::game
