#include "game/stations/Machine.h"

#include <algorithm>
#include <optional>

#include "game/characters/Character.h"
#include "game/characters/Item.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/Handover.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace sp::game {

using Keys = GlobalConsts::Keys;

Machine::Machine()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost,
              {Passive, CurrentState, _costInt, _currentstateInt, PadFill}, PaidUnlock::kStationPad,
              {.Paid = [this] { SetCurrentState(InteractableState::Active, false); }}) {
    interactionStep_ = defineStep("InvokeInteraction", [this] { InvokeInteraction(); });
    produceStep_ = defineStep("ProduceItem", [this] { ProduceItem(); });
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Machine::awake() {
    _itemCount = Keys::ForId(ID, Keys::MachineItemCount);
    _itemTypeInt = Keys::ForId(ID, Keys::MachineItemType);
    _currentstateInt = Keys::ForId(ID, Keys::MachineCurrentState);
    _costInt = Keys::ForId(ID, Keys::MachineCost);
    _produceItemInt = Keys::ForId(ID, Keys::MachineProduceItem);
    _capacityInt = Keys::ForId(ID, Keys::MachineCapacity);
    _unlock.RememberFullPrice();
}

void Machine::start() {
    LoadObjectData();
    GameManager* gm = GameManager::Instance(engine());
    if (gm) _stateSub = gm->OnGameStateChanged.subscribe([this](GameState s) { OnGameStateChanged(s); }, this);
    if (gm && gm->LevelManager) gm->LevelManager->Machines.emplace_back(this);
}

void Machine::onDisable() {
    if (!_loaded) return;  // nothing read yet: a save now would overwrite the progress unread
    try {
        SaveObjectData();
    } catch (...) {
        // a machine being torn down never breaks the teardown
    }
}

void Machine::onApplicationQuit() {
    if (_loaded) SaveObjectData();
    _stateSub.reset();
}

// ---- saving ------------------------------------------------------------------------------------

void Machine::SaveObjectData() {
    if (WriteObjectData()) engine().flushPrefs();
}

void Machine::SavePile() {
    if (WriteObjectData()) engine().flushPrefsWithin(GlobalConsts::ContentsSaveSeconds);
}

bool Machine::WriteObjectData() {
    // While the load is putting the saved pile back, the saved pile, interval and capacity stay
    // as they are: they are what is about to be shown. The load saves once, at its end.
    if (_restoring) return false;
    PrefsStore& prefs = engine().prefs();
    _unlock.SaveState();
    prefs.setInt(_itemCount, static_cast<int>(Items.size()));
    prefs.setInt(_itemTypeInt, static_cast<int>(Type));
    prefs.setInt(_produceItemInt, _produceItemDuration);
    prefs.setInt(_capacityInt, _capacity);
    return true;
}

void Machine::LoadObjectData() {
    PrefsStore& prefs = engine().prefs();
    // Values that cannot come from this game (a negative price, an unknown state, an interval of
    // 0 or less, a negative capacity) are ignored: the scene's stand.
    _unlock.LoadState();
    // The saved pile, interval and capacity: put back once the state is shown.
    int pile = 0;
    game::ItemType pileType = game::ItemType::None;
    if (prefs.hasKey(_itemTypeInt) && prefs.hasKey(_itemCount)) {
        pile = std::clamp(prefs.getInt(_itemCount), 0, kMostRestoredPile);
        pileType = static_cast<game::ItemType>(prefs.getInt(_itemTypeInt));
    }
    std::optional<int> interval, capacity;
    if (prefs.hasKey(_produceItemInt) && prefs.getInt(_produceItemInt) > 0) interval = prefs.getInt(_produceItemInt);
    if (prefs.hasKey(_capacityInt) && prefs.getInt(_capacityInt) >= 0) capacity = prefs.getInt(_capacityInt);

    _restoring = true;
    SetCurrentState(CurrentState, true);
    _loaded = true;

    if (CurrentState == InteractableState::Active) {
        // Only a pile of the machine's own kind is restored; every item on it is of Type.
        GameManager* gm = GameManager::Instance(engine());
        ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
        if (pools && pileType == Type) {
            for (int i = 0; i < pile; ++i) {
                Item* item = pools->GetItemFromPool(pileType);
                if (!item) break;  // no template for it: nothing more will come
                AddItems(item, true);
            }
        }
        if (interval) _produceItemDuration = *interval;
        if (capacity) _capacity = *capacity;
    }
    _restoring = false;
    SaveObjectData();  // what is shown is what is saved
}

// ---- states ------------------------------------------------------------------------------------

void Machine::SetCurrentState(InteractableState newState, bool isLoad) {
    CurrentState = newState;
    const bool bought = newState == InteractableState::Active;
    _unlock.ShowPad(bought);
    if (Active) Active->setActive(bought);
    if (bought) {
        OnActiveChanged.raise();
        GameManager* gm = GameManager::Instance(engine());
        if (gm && gm->CurrentGameState == GameState::InGame) {
            cancelInvoke(produceStep_);
            invoke(produceStep_, productionDelay());
        }
        _unlock.ShowPurchase(NextObject, Active.get(), MoneyVfx.get(), isLoad);
    }
    SaveObjectData();
}

void Machine::OnGameStateChanged(GameState newState) {
    // Every machine, bought or not, and without cancelling a pending step: a second entry into
    // play runs a second production schedule beside the first.
    if (newState == GameState::InGame) invoke(produceStep_, productionDelay());
}

// ---- production --------------------------------------------------------------------------------

void Machine::ProduceItem() {
    if (CurrentState == InteractableState::Active && static_cast<int>(Items.size()) < _capacity) {
        GameManager* gm = GameManager::Instance(engine());
        ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
        if (Item* item = pools ? pools->GetItemFromPool(Type) : nullptr) {
            GameObject* obj = item->gameObject();
            if (ItemPlacer) obj->setPosition(ItemPlacer->position());
            obj->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            AddItems(item, false);
        }
    }
    invoke(produceStep_, productionDelay());
}

double Machine::productionDelay() const {
    return std::max(static_cast<double>(_produceItemDuration), Clock::kFixedDeltaTime);
}

int Machine::ProduceItemAfter(int f) const {
    const int after = _produceItemDuration + f;
    // Only shortening is held back; an interval that the scene set shorter stays as it is.
    if (f < 0 && after < kShortestProduceItem) return std::max(std::min(_produceItemDuration, kShortestProduceItem), after);
    return after;
}

void Machine::SaveUpgrade(int produceItemDuration, int capacity) {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_produceItemInt, produceItemDuration);
    prefs.setInt(_capacityInt, capacity);
}

void Machine::moveItemPlacer(float dy) {
    if (GameObject* placer = ItemPlacer.get()) placer->setPosition(placer->position() + glm::vec3(0.0f, dy, 0.0f));
}

void Machine::AddItems(Item* item, bool isLoad) {
    if (isLoad && ItemPlacer) item->gameObject()->setPosition(ItemPlacer->position());
    Items.emplace_back(item);
    OnItemsChanged();
    moveItemPlacer(item->Height());
    SavePile();  // the pile a kill would leave is the pile shown a second before
}

void Machine::RemoveItems(Item* item, Character* character) {
    if (auto it = std::find(Items.begin(), Items.end(), item); it != Items.end()) Items.erase(it);
    OnItemsChanged();
    moveItemPlacer(-item->Height());
    SavePile();
    character->AddItemList(item);
}

void Machine::OnItemsChanged() {
    if (Canvas) Canvas->UpdateText(static_cast<int>(Items.size()) == _capacity);
}

// ---- characters --------------------------------------------------------------------------------

void Machine::Interaction(Character* character) {
    if (!character) return;
    const bool listed = std::find(_characters.begin(), _characters.end(), character) != _characters.end();
    if (CurrentState == InteractableState::Active) {
        if (!listed) {
            _characters.emplace_back(character);
            if (IsPlayer(character)) OnPlayerIn.raise();
        }
    } else if (IsPlayer(character)) {
        if (!listed) _characters.emplace_back(character);
        PassiveInteraction();
    }
    InvokeInteraction();
}

void Machine::PassiveInteraction() {
    Character* payer = _characters.empty() ? nullptr : _characters.front().get();
    _unlock.Start(payer);
}

void Machine::InvokeInteraction() {
    if (CurrentState == InteractableState::Active) {
        // Plain pointers are enough: nobody is destroyed while a pass runs (destruction waits
        // for the end of the frame), and those already gone when it begins read as none here.
        PassList<Character*>::Pass pass(_passInside);
        std::vector<Character*>& inside = pass.list();
        for (const WeakRef<Character>& ref : _characters) inside.push_back(ref.get());
        for (Character* c : inside) {
            if (!c) continue;
            if (!Items.empty() && TakesItem(*c, Type)) {
                Item* top = Items.back().get();
                if (top) RemoveItems(top, c);
                else Items.pop_back();  // an item destroyed under the pile: drop it
            } else if (static_cast<int>(c->ItemsCount.size()) == c->ItemCapacity && c->showsFullLabel()) {
                if (UICharacterCanvas* bubble = c->CharacterCanvas.get()) {
                    if (bubble->TxtItemAmount) bubble->TxtItemAmount->gameObject()->setActive(true);
                    bubble->UpdateTxt("FULL");
                }
            }
        }
    }
    invoke(interactionStep_, _removeItemDuration);
}

void Machine::EndInteraction(Character* character) {
    if (CurrentState == InteractableState::Passive) _unlock.Leave(character);
    if (auto it = std::find(_characters.begin(), _characters.end(), character); it != _characters.end())
        _characters.erase(it);
    if (_characters.empty()) cancelInvoke(interactionStep_);
}

}  // namespace sp::game
