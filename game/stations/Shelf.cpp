#include "game/stations/Shelf.h"

#include <algorithm>

#include "game/agents/Customer.h"
#include "game/characters/Character.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Handover.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/TweenSystem.h"

namespace sp::game {

using Keys = GlobalConsts::Keys;

namespace {
constexpr double kPassPeriod = 0.1;  // seconds between passes while anyone is inside
}

Shelf::Shelf()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost,
              {Passive, CurrentState, _costInt, _currentstateInt, PadFill}, PaidUnlock::kStationPad,
              {.Paid = [this] { SetCurrentState(InteractableState::Active, false); }}) {
    passStep_ = defineStep("VInteraction", [this] { VInteraction(); });
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Shelf::awake() {
    _itemCount = Keys::ForId(ID, Keys::ShelfItemCount);
    _itemTypeInt = Keys::ForId(ID, Keys::ShelfItemType);
    _currentstateInt = Keys::ForId(ID, Keys::ShelfCurrentState);
    _costInt = Keys::ForId(ID, Keys::ShelfCost);
    _unlock.RememberFullPrice();
}

void Shelf::start() {
    LoadObjectData();
    OnItemsChanged();
    GameManager* gm = GameManager::Instance(engine());
    if (gm && gm->LevelManager) gm->LevelManager->AddShelvesList(this);
}

void Shelf::onDisable() {
    if (!_loaded) return;  // nothing read yet: a save now would overwrite the progress unread
    try {
        SaveObjectData();
    } catch (...) {
        // a shelf being torn down never breaks the teardown
    }
}

void Shelf::onApplicationQuit() {
    if (_loaded) SaveObjectData();
}

// ---- saving ------------------------------------------------------------------------------------

void Shelf::SaveObjectData() {
    if (WriteObjectData()) engine().flushPrefs();
}

void Shelf::SaveStock() {
    if (WriteObjectData()) engine().flushPrefsWithin(GlobalConsts::ContentsSaveSeconds);
}

bool Shelf::WriteObjectData() {
    if (_restoring) return false;  // the load saves once, at its end
    _unlock.SaveState();
    if (CurrentState != InteractableState::Active) return false;  // a passive shelf leaves the flush to others
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_itemCount, static_cast<int>(Items.size()));
    prefs.setInt(_itemTypeInt, static_cast<int>(CurrentItem));
    return true;
}

void Shelf::LoadObjectData() {
    PrefsStore& prefs = engine().prefs();
    _unlock.LoadState();  // a negative price or an unknown state is ignored
    // The saved stock.
    int stock = 0;
    game::ItemType stockType = game::ItemType::None;
    if (prefs.hasKey(_itemTypeInt)) {
        stockType = static_cast<game::ItemType>(prefs.getInt(_itemTypeInt));
        stock = std::max(prefs.getInt(_itemCount), 0);
    }

    _restoring = true;
    SetCurrentState(CurrentState, true);
    _loaded = true;
    if (CurrentState == InteractableState::Active) {
        OnItemsChanged();
        // Only the shelf's own kind, and only as many as there are free slots: an item taken from
        // the pool with nowhere to go would stay switched on, floating where it was.
        GameManager* gm = GameManager::Instance(engine());
        ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
        if (pools && stockType == CurrentItem) {
            for (int i = 0; i < stock && ChoosePlace(); ++i) {
                Item* item = pools->GetItemFromPool(stockType);
                if (!item) break;
                AddItemFromItems(item, true);
            }
        }
    }
    _restoring = false;
    SaveObjectData();  // what is shown is what is saved
}

// ---- states ------------------------------------------------------------------------------------

void Shelf::SetCurrentState(InteractableState newState, bool isLoad) {
    CurrentState = newState;
    const bool bought = newState == InteractableState::Active;
    _unlock.ShowPad(bought);
    if (Active) Active->setActive(bought);
    if (bought) {
        OnActiveChanged.raise();
        _unlock.ShowPurchase(NextObject, Active.get(), MoneyVfx.get(), isLoad);
    }
    SaveObjectData();
}

// ---- customers and slots -----------------------------------------------------------------------

void Shelf::AddCustomerList(Customer* customer) {
    if (!customer) return;
    if (std::find(Customers.begin(), Customers.end(), customer) == Customers.end()) {
        Customers.emplace_back(customer);
        ++customer->shelfListings_;
    }
}

void Shelf::RemoveCustomerList(Customer* customer) {
    if (customer && customer->shelfListings_ == 0) return;  // on no list, this one's neither
    if (auto it = std::find(Customers.begin(), Customers.end(), customer); it != Customers.end()) {
        Customers.erase(it);
        if (customer) --customer->shelfListings_;
    }
}

game::ItemPlacer* Shelf::ChoosePlace() {
    for (const WeakRef<game::ItemPlacer>& slot : ItemPlacerList)
        if (slot && !slot->IsItFull) return slot.get();
    return nullptr;
}

void Shelf::AddItemFromItems(Item* item, bool isLoad) {
    game::ItemPlacer* place = ChoosePlace();
    if (!place || !item) return;
    GameObject* obj = item->gameObject();
    obj->setParent(place->gameObject(), true);
    place->IsItFull = true;
    item->Placer = place;
    Items.emplace_back(item);
    OnItemsChanged();
    SaveStock();  // the stock a kill would leave is the stock shown a second before
    if (isLoad) {
        obj->setLocalPosition(glm::vec3(0.0f));
        obj->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

Item* Shelf::RemoveItemFromItems(Character* /*character*/) {
    while (!Items.empty()) {
        WeakRef<Item> last = Items.back();
        Items.pop_back();
        Item* item = last.get();
        if (!item) continue;  // destroyed under the shelf: nothing to hand over
        if (item->Placer) item->Placer->IsItFull = false;
        SaveStock();
        return item;
    }
    return nullptr;
}

void Shelf::OnItemsChanged() {
    if (ShelfCanvas) ShelfCanvas->UpdateText(Items.size() == ItemPlacerList.size());
}

// ---- characters --------------------------------------------------------------------------------

void Shelf::Interaction(Character* character) {
    if (!character) return;
    const bool listed = std::find(_characters.begin(), _characters.end(), character) != _characters.end();
    if (CurrentState == InteractableState::Active) {
        if (!listed) {
            _characters.emplace_back(character);
            _customerOf.push_back(character->asCustomer());
            if (IsPlayer(character)) OnPlayerIn.raise();
        }
    } else if (IsPlayer(character)) {
        if (!listed) {
            _characters.emplace_back(character);
            _customerOf.push_back(character->asCustomer());
        }
        PassiveInteraction();
    }
    VInteraction();
}

void Shelf::PassiveInteraction() {
    Character* payer = _characters.empty() ? nullptr : _characters.front().get();
    _unlock.Start(payer);
}

void Shelf::VInteraction() {
    if (CurrentState == InteractableState::Active) {
        OnItemsChanged();
        // Plain pointers are enough: nobody is destroyed while a pass runs (destruction waits
        // for the end of the frame), and those already gone when it begins read as none here.
        PassList<Inside>::Pass pass(_passInside);
        std::vector<Inside>& inside = pass.list();
        for (std::size_t i = 0; i < _characters.size(); ++i)
            inside.push_back({_characters[i].get(), _customerOf[i]});
        // The register, looked up once a pass, when someone is done shopping: it is set on its
        // first frame and stays for the frame, so it is the same for the whole pass.
        CashRegister* reg = nullptr;
        bool regLooked = false;
        for (const auto& [c, customer] : inside) {
            if (!c) continue;
            if (customer) {
                if (customer->Interactable.get() != this) continue;  // sent to another shelf
                if (!Items.empty() && TakesItem(*customer, CurrentItem)) {
                    customer->AddItemList(RemoveItemFromItems(customer));
                } else if (static_cast<int>(customer->Items.size()) == customer->ItemCapacity) {
                    // Done shopping: queued (once) and off the list. Most of a crowd that
                    // lingers here is both already, and is passed over without a search.
                    if (!regLooked) {
                        GameManager* gm = GameManager::Instance(engine());
                        LevelManager* level = gm ? gm->LevelManager.get() : nullptr;
                        reg = level ? level->CashRegister.get() : nullptr;
                        regLooked = true;
                    }
                    // Both are no-ops for one queued already and on no list: asked here, not
                    // in a call for each of the crowd.
                    if (reg && customer->queuedAt_.get() != reg) reg->AddCustomers(customer);
                    if (customer->shelfListings_ != 0) RemoveCustomerList(customer);
                }
                continue;
            }
            if (c->keepsToItsStation() && c->Interactable.get() != this) continue;  // on another job
            TakeFrom(*c);
        }
    }
    invoke(passStep_, kPassPeriod);
}

void Shelf::TakeFrom(Character& c) {
    if (c.CurrentItem() != CurrentItem) return;
    game::ItemPlacer* place = ChoosePlace();
    if (!place) return;
    Item* item = c.RemoveItemList(CurrentItem);
    if (!item) return;
    GameObject* obj = item->gameObject();
    obj->setParent(place->gameObject(), true);
    place->IsItFull = true;
    item->Placer = place;
    TweenSystem& tweens = engine().tweens();
    const TweenId jump =
        tweens.jump(*obj, glm::vec3(0.0f), c.TakeItemJumpPower, 1, c.TakeItemDuration, true, c.TakeItemEase);
    WeakRef<Shelf> self(this);
    WeakRef<Item> landed(item);
    tweens.onComplete(jump, [self, landed] {
        if (!self || !landed) return;
        self->Items.push_back(landed);
        // The sign is right also when the last stocker has already walked away.
        self->OnItemsChanged();
        self->SaveStock();
    });
    tweens.rotate(*obj, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), c.TakeItemDuration, true, c.TakeItemEase);
}

// ---- leaving -----------------------------------------------------------------------------------

void Shelf::EndInteraction(Character* character) {
    if (CurrentState == InteractableState::Passive) _unlock.Leave(character);
    if (auto it = std::find(_characters.begin(), _characters.end(), character); it != _characters.end()) {
        _customerOf.erase(_customerOf.begin() + (it - _characters.begin()));
        _characters.erase(it);
    }
    if (_characters.empty()) cancelInvoke(passStep_);
}

}  // namespace sp::game
