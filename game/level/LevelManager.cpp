#include "game/level/LevelManager.h"

#include "game/agents/Customer.h"
#include "game/characters/AICharacter.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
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

ObjectPoolingManager* poolsOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->ObjectPoolingManager.get() : nullptr;
}
}  // namespace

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
    _arrivingSub = OnShelvesListChanged.subscribe([this] { OnCustomersStartArriving(); }, this);
}

void LevelManager::start() {
    // The saved staff and player upgrades, in this order.
    GameManager* gm = GameManager::Instance(engine());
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

void LevelManager::onDisable() {
    _arrivingSub.reset();
}

void LevelManager::OnGameStateChanged(GameState newState) {
    if (newState == GameState::InGame) Control = true;
}

// ---- registries and spawning -------------------------------------------------------------------

void LevelManager::AddShelvesList(Shelf* shelf) {
    Shelves.emplace_back(shelf);
    OnShelvesListChanged.raise();
}

void LevelManager::OnCustomersStartArriving() {
    if (Shelves.size() == 1) invoke("SpawnCustomer", CustomerDelayTime);
}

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
    if (UICharacterCanvas* bubble = customer->CharacterCanvas.get())
        if (Item* look = pools->GetItemFromType(static_cast<int>(shelf->CurrentItem))) bubble->UpdateImg(look->ItemSprite);
    customer->Interactable = shelf;
    if (GameObject* target = shelf->AITarget.get()) customer->SetTarget(target->position(), nullptr);
    shelf->AddCustomerList(customer);
}

// ---- random picks ------------------------------------------------------------------------------

template <class T>
T* LevelManager::pick(const std::vector<T*>& candidates) {
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(candidates.size())))];
}

Shelf* LevelManager::GetRandomShelvesFromList() {
    std::vector<Shelf*> candidates;
    for (const WeakRef<Shelf>& ref : Shelves) {
        Shelf* s = ref.get();
        if (s && s->CurrentState == InteractableState::Active &&
            static_cast<int>(s->Customers.size()) < s->CustomerCapacity && !s->Items.empty())
            candidates.push_back(s);
    }
    return pick(candidates);
}

Shelf* LevelManager::GetRandomShelvesFromList(game::ItemType itemType) {
    std::vector<Shelf*> candidates;
    for (const WeakRef<Shelf>& ref : Shelves) {
        Shelf* s = ref.get();
        if (s && s->CurrentState == InteractableState::Active && s->CurrentItem == itemType &&
            s->Items.size() < s->ItemPlacerList.size())
            candidates.push_back(s);
    }
    return pick(candidates);
}

int LevelManager::GetActiveTablesCount() const {
    int n = 0;
    for (const WeakRef<GameTable>& t : GameTables)
        if (t && t->CurrentState == InteractableState::Active) ++n;
    return n;
}

GameTable* LevelManager::GetRandomGameTableFromList() {
    std::vector<GameTable*> candidates;
    for (const WeakRef<GameTable>& ref : GameTables) {
        GameTable* t = ref.get();
        if (!t || t->CurrentState != InteractableState::Active) continue;
        for (const WeakRef<ItemPlacer>& seat : t->CustomerPlacers) {
            if (seat && !seat->IsItFull) {
                candidates.push_back(t);  // once, however many seats are free
                break;
            }
        }
    }
    return pick(candidates);
}

Machine* LevelManager::GetRandomMachineFromList() {
    std::vector<Machine*> candidates;
    for (const WeakRef<Machine>& ref : Machines)
        if (ref && ref->CurrentState == InteractableState::Active) candidates.push_back(ref.get());
    return pick(candidates);
}

int LevelManager::GetActiveMachineCount() const {
    int n = 0;
    for (const WeakRef<Machine>& m : Machines)
        if (m && m->CurrentState == InteractableState::Active) ++n;
    return n;
}

// ---- staff -------------------------------------------------------------------------------------

void LevelManager::SwitchEmployeeCapacity(int i) {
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
    if (HRCam) HRCam->setActive(true);
    co_await WaitMs{kHRCamMs};
    if (HRCam) HRCam->setActive(false);
}

}  // namespace sp::game
