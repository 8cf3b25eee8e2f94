#include "game/stations/GameTable.h"

#include <algorithm>

#include "game/agents/Customer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/Garbage.h"
#include "game/characters/SittingState.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/stations/Handover.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"

namespace sp::game {

using Keys = GlobalConsts::Keys;

namespace {
constexpr const char* kTick = "InvokeInteraction";

/// A character that can still be handed something: not destroyed, and not switched off in a
/// pool (a pooled character is as gone as a destroyed one until it is handed out again).
bool present(const Character* c) { return c && c->alive() && c->gameObject()->activeInHierarchy(); }
}  // namespace

GameTable::GameTable()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost,
              {Passive, CurrentState, _costInt, _currentstateInt, PadFill}, PaidUnlock::kTablePad,
              {.Paid = [this] { SetCurrentState(InteractableState::Active, false); }}) {
    defineStep(kTick, [this] { InvokeInteraction(); });
}

// ---- lifecycle ---------------------------------------------------------------------------------

void GameTable::awake() {
    _currentstateInt = Keys::ForId(ID, Keys::TableCurrentState);
    _costInt = Keys::ForId(ID, Keys::TableCost);
    _unlock.RememberFullPrice();
}

void GameTable::start() {
    LoadObjectData();
    GameManager* gm = GameManager::Instance(engine());
    if (gm && gm->LevelManager) gm->LevelManager->GameTables.emplace_back(this);
    OnItemsChanged();
}

void GameTable::onDisable() {
    if (!_loaded) return;  // nothing read yet: a save now would overwrite the progress unread
    try {
        SaveObjectData();
    } catch (...) {
        // a table being torn down never breaks the teardown
    }
}

void GameTable::onApplicationQuit() {
    if (_loaded) SaveObjectData();
}

// ---- saving ------------------------------------------------------------------------------------

void GameTable::SaveObjectData() {
    _unlock.SaveState();
    engine().flushPrefs();
}

void GameTable::LoadObjectData() {
    _unlock.LoadState();  // a negative price or an unknown state is ignored: the scene's stand
    _loaded = true;
    SetCurrentState(CurrentState, true);
}

// ---- states ------------------------------------------------------------------------------------

void GameTable::SetCurrentState(InteractableState newState, bool isLoad) {
    CurrentState = newState;
    const bool bought = newState == InteractableState::Active;
    _unlock.ShowPad(bought);
    if (Active) Active->setActive(bought);
    if (bought) {
        _unlock.ShowPurchase(NextObject, Active.get(), MoneyVfx.get(), isLoad);
        OnItemsChanged();
    }
    if (_loaded) SaveObjectData();
}

// ---- seats and garbage -------------------------------------------------------------------------

ItemPlacer* GameTable::GetAvailableChair() const {
    if (CurrentState != InteractableState::Active) return nullptr;
    for (const WeakRef<ItemPlacer>& seat : CustomerPlacers)
        if (seat && !seat->IsItFull) return seat.get();
    return nullptr;
}

int GameTable::seatsTaken() const {
    int n = 0;
    for (const WeakRef<ItemPlacer>& seat : CustomerPlacers)
        if (seat && seat->IsItFull) ++n;
    return n;
}

bool GameTable::isSeatedHere(const Character& c) const {
    if (c.GameTable.get() != this || !c.Placer) return false;
    return std::find(CustomerPlacers.begin(), CustomerPlacers.end(), c.Placer.get()) != CustomerPlacers.end();
}

void GameTable::AddGarbages(Garbage* garbage) {
    if (!garbage) return;
    if (std::find(Garbages.begin(), Garbages.end(), garbage) != Garbages.end()) return;
    Garbages.emplace_back(garbage);
    OnItemsChanged();
}

void GameTable::RemoveGarbages(Garbage* garbage, Character* character) {
    if (!garbage || !character) return;
    if (character->ItemParent) garbage->gameObject()->setParent(character->ItemParent.get(), true);
    if (auto it = std::find(Garbages.begin(), Garbages.end(), garbage); it != Garbages.end()) Garbages.erase(it);
    if (ItemPlacer* seat = garbage->Placer.get()) seat->IsItFull = false;
    OnItemsChanged();
    character->AddItemList(garbage);
}

void GameTable::OnItemsChanged() {
    if (Canvas) Canvas->UpdateText(GetAvailableChair() == nullptr);
}

Character* GameTable::rememberedCharacter() const {
    Character* c = _player.get();
    return present(c) ? c : nullptr;
}

// ---- characters --------------------------------------------------------------------------------

void GameTable::Interaction(Character* character) {
    if (!character) return;
    Customer* customer = character->asCustomer();
    if (CurrentState == InteractableState::Active) {
        if (!rememberedCharacter() && !customer) _player = character;
        if (customer && customer->CurrentItem() != ItemType::None &&
            std::find(Customers.begin(), Customers.end(), customer) == Customers.end())
            Customers.emplace_back(customer);
    } else if (IsPlayer(character)) {
        if (!rememberedCharacter()) _player = character;
        PassiveInteraction();
    }
    // The first entry starts the beat; later ones apply its checks now and leave the hand-over
    // to the beat, which keeps one piece per period however often characters come and go.
    if (isInvoking(kTick))
        runTick(false);
    else
        InvokeInteraction();
}

void GameTable::PassiveInteraction() { _unlock.Start(rememberedCharacter()); }

void GameTable::InvokeInteraction() {
    runTick(true);
    invoke(kTick, _removeItemDuration);
}

void GameTable::runTick(bool handOver) {
    if (CurrentState != InteractableState::Active) return;

    if (Character* c = rememberedCharacter()) {
        // Pieces destroyed under the table are dropped from the list (their seats stay as they are).
        Garbages.erase(std::remove_if(Garbages.begin(), Garbages.end(), [](const WeakRef<Garbage>& g) { return !g; }),
                       Garbages.end());
        const ItemType carried = c->CurrentItem();
        const bool carriesOther = carried != ItemType::None && carried != ItemType::Garbage;
        if (Garbages.empty() || carriesOther || !c->ItemParent || !c->ItemRefPos)
            _player.reset();
        else if (handOver)
            RemoveGarbages(Garbages.back().get(), c);  // the newest first
    } else {
        _player.reset();
    }

    // A copy: seating a customer runs its state changes, which may take it out of the volume.
    const std::vector<WeakRef<Customer>> listed = Customers;
    for (const WeakRef<Customer>& ref : listed) {
        Customer* customer = ref.get();
        if (!customer || !customer->CurrentState) continue;
        if (customer->CurrentState->Type() != CharacterMainStateType::Idle) continue;
        // Only one the register sent here: anyone else standing in the volume, or a customer
        // with another visit's seat, is not ours to seat.
        if (!isSeatedHere(*customer)) continue;
        customer->SetCharacterState(CharacterStateFactory::SittingState());
    }

    // The register takes seats without telling the table: the sign catches up on the beat.
    OnItemsChanged();
}

void GameTable::EndInteraction(Character* character) {
    if (!character) return;
    if (Customer* customer = character->asCustomer()) {
        if (auto it = std::find(Customers.begin(), Customers.end(), customer); it != Customers.end())
            Customers.erase(it);
    }
    if (CurrentState == InteractableState::Passive) _unlock.Leave(character);
    // The remembered character is kept: it goes on receiving wherever it walks.
}

}  // namespace sp::game
