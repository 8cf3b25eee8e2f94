#include "game/stations/CashRegister.h"

#include <algorithm>

#include "game/agents/Customer.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/GameTable.h"
#include "game/stations/Handover.h"
#include "game/stations/InteractableState.h"
#include "game/stations/Money.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"

namespace sp::game {

namespace {

constexpr double kServePeriod = 1.0;  // seconds between serving steps while anyone is at the desk

LevelManager* levelOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->LevelManager.get() : nullptr;
}

ObjectPoolingManager* poolsOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->ObjectPoolingManager.get() : nullptr;
}

bool standsIdle(const Customer& c) {
    return c.CurrentState && c.CurrentState->Type() == CharacterMainStateType::Idle;
}

void showBubble(Customer& c, const std::string& sprite) {
    if (c.CharacterCanvas) c.CharacterCanvas->UpdateImg(sprite);
}

}  // namespace

CashRegister::CashRegister() { interactionStep_ = defineStep("Interaction", [this] { Interaction(); }); }

// ---- lifecycle ---------------------------------------------------------------------------------

void CashRegister::start() {
    if (LevelManager* level = levelOf(engine())) level->CashRegister = this;
    _moneyListAmout = GlobalConsts::Keys::CashRegisterMoneyAmount;
    LoadObjectData();
    OnItemChanged();
}

void CashRegister::onDisable() {
    if (!_loaded) return;  // nothing read yet: a save now would overwrite the bills unread
    try {
        SaveObjectData();
    } catch (...) {
        // a register being torn down never breaks the teardown
    }
}

void CashRegister::onApplicationQuit() {
    if (_loaded) SaveObjectData();
}

// ---- saving ------------------------------------------------------------------------------------

void CashRegister::WriteMoneyCount() { engine().prefs().setInt(_moneyListAmout, billsLying()); }

void CashRegister::SaveObjectData() {
    WriteMoneyCount();
    engine().flushPrefs();
}

void CashRegister::LoadObjectData() {
    PrefsStore& prefs = engine().prefs();
    const bool saved = prefs.hasKey(_moneyListAmout);
    const int count = saved ? prefs.getInt(_moneyListAmout) : 0;
    // Only as many as there are free slots: a bill taken from the pool with nowhere to go would
    // stay switched on where the pool made it.
    if (ObjectPoolingManager* pools = poolsOf(engine())) {
        for (int i = 0; i < count && ChoosePlace(); ++i) {
            Money* money = pools->GetMoneyFromPool();
            if (!money) break;
            AddMoneyFromMoneys(money, true);
        }
    }
    _loaded = true;
    // What lies here is what is saved (a count beyond the slots, or a negative one, is not).
    if (saved && count != billsLying()) SaveObjectData();
}

// ---- money slots -------------------------------------------------------------------------------

ItemPlacer* CashRegister::ChoosePlace() {
    for (const WeakRef<ItemPlacer>& slot : _moneyPlacer)
        if (slot && !slot->IsItFull) return slot.get();
    return nullptr;
}

void CashRegister::OnItemChanged() {
    if (Canvas) Canvas->UpdateText(ChoosePlace() == nullptr);
}

void CashRegister::AddMoneyFromMoneys(Money* money, bool isload) {
    ItemPlacer* place = ChoosePlace();
    if (!place || !money) return;
    GameObject* obj = money->gameObject();
    obj->setParent(place->gameObject(), true);
    place->IsItFull = true;
    money->ItemPlacer = place;
    Moneys.emplace_back(money);
    OnItemChanged();
    if (isload) {
        money->CashRegister = this;
        obj->setLocalPosition(glm::vec3(0.0f));
        obj->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        SaveObjectData();
    }
}

void CashRegister::billLanded(Money& money) {
    OnItemChanged();
    if (std::find(Moneys.begin(), Moneys.end(), &money) != Moneys.end()) return;
    Moneys.emplace_back(&money);
    if (_loaded) SaveObjectData();
}

void CashRegister::billCollected(Money& money) {
    auto it = std::find(Moneys.begin(), Moneys.end(), &money);
    if (it == Moneys.end()) return;  // still in the air: it never counted
    Moneys.erase(it);
    if (_loaded) WriteMoneyCount();
}

int CashRegister::billsLying() const {
    int n = 0;
    for (const WeakRef<Money>& m : Moneys)
        if (m) ++n;
    return n;
}

// ---- the desk ----------------------------------------------------------------------------------

void CashRegister::Interaction(Character* character) {
    if (!character || !character->servesAtRegister()) return;
    if (std::find(Characters.begin(), Characters.end(), character) != Characters.end()) return;
    Characters.emplace_back(character);
    if (IsPlayer(character)) OnPlayerIn.raise();
    ServePass();
    if (!isInvoking(interactionStep_)) invoke(interactionStep_, kServePeriod);
}

void CashRegister::EndInteraction(Character* character) {
    if (auto it = std::find(Characters.begin(), Characters.end(), character); it != Characters.end())
        Characters.erase(it);
    if (Characters.empty()) cancelInvoke(interactionStep_);
}

void CashRegister::Interaction() {
    ServePass();
    invoke(interactionStep_, kServePeriod);
}

void CashRegister::ServePass() {
    // The cashier, when it is here, serves alone.
    Character* casier = nullptr;
    bool anyone = false;
    for (const WeakRef<Character>& ref : Characters) {
        Character* c = ref.get();
        if (!c) continue;
        anyone = true;
        if (c->keepsRegisterAlone()) casier = c;
    }
    if (casier && !(Characters.size() == 1 && Characters.front().get() == casier)) {
        Characters.clear();
        Characters.emplace_back(casier);
    }
    // What the first server's turn looks at before it serves; nothing in between changes it, so
    // when it finds nothing to do, no turn does. Most passes end here.
    if (anyone && nextToServe()) serve();
}

Customer* CashRegister::nextToServe() {
    // A customer destroyed under the queue would block it for good. Customers die only with
    // their objects, which the engine counts: the queue is searched for the dead when that count
    // has moved since the last search (or, whatever the count says, when the first is dead).
    const std::uint64_t destroyed = engine().objectsDestroyed();
    if (destroyed != sweptAt_ || (!Customers.empty() && !Customers.front())) {
        std::erase_if(Customers, [](const WeakRef<Customer>& c) { return !c; });
        sweptAt_ = destroyed;
    }
    if (Customers.empty()) return nullptr;
    Customer* c = Customers.front().get();
    // The first in line is looked at before the slots: most steps end on a customer still
    // walking up, and a mat full of bills is a long walk through its slots.
    if (c->Items.empty() || !standsIdle(*c)) return nullptr;
    return ChoosePlace() ? c : nullptr;
}

void CashRegister::serve() {
    LevelManager* level = levelOf(engine());
    const std::vector<WeakRef<Character>> servers = Characters;  // serving sends customers on
    for (const WeakRef<Character>& server : servers) {
        if (!server) continue;
        Customer* c = nextToServe();
        if (!c) continue;
        GameTable* table = level ? level->GetRandomGameTableFromList() : nullptr;
        if (c->CurrentItem() != ItemType::GameCard) {
            c->Payment(this);
            MoveQueueUp();
            if (level) showBubble(*c, level->SprHappy);
            RemoveCustomers(c, nullptr);
        } else if (table) {
            c->Payment(this);
            MoveQueueUp();
            if (level) showBubble(*c, level->SprGameTable);
            RemoveCustomers(c, table);
        }
        // A card buyer with no free seat anywhere stays first: nobody is served.
    }
}

// ---- the queue ---------------------------------------------------------------------------------

void CashRegister::MoveCustomerPlacer(float places) {
    if (GameObject* marker = CustomerPlacer.get())
        marker->setLocalPosition(marker->localPosition() + glm::vec3(0.0f, 0.0f, places));
}

void CashRegister::AddCustomers(Customer* customer) {
    if (!customer || customer->queuedAt_.get() == this) return;
    Customers.emplace_back(customer);
    customer->queuedAt_.reset(this);
    MoveCustomerPlacer(1.0f);
    if (LevelManager* level = levelOf(engine())) showBubble(*customer, level->SprCashRegister);
    if (GameObject* marker = CustomerPlacer.get()) customer->SetTarget(marker->position(), gameObject());
    OnCustomerChanged.raise();
    GameEvents::Of(engine()).OnCustomerQueued.raise(*customer);
}

void CashRegister::MoveQueueUp() {
    for (std::size_t i = 1; i < Customers.size(); ++i) {
        Customer* behind = Customers[i].get();
        Customer* ahead = Customers[i - 1].get();
        if (behind && ahead) behind->SetTarget(ahead->gameObject()->position(), gameObject());
    }
}

void CashRegister::RemoveCustomers(Customer* customer, GameTable* gameTable) {
    if (!customer || customer->queuedAt_.get() != this) return;
    auto it = std::find(Customers.begin(), Customers.end(), customer);
    if (it == Customers.end()) return;
    Customers.erase(it);
    customer->queuedAt_.reset();
    MoveCustomerPlacer(-1.0f);

    ItemPlacer* seat = nullptr;
    if (customer->CurrentItem() == ItemType::GameCard && gameTable) seat = gameTable->GetAvailableChair();
    if (seat) {
        seat->IsItFull = true;
        customer->Placer = seat;
        customer->GameTable = gameTable;
        customer->SetTarget(seat->gameObject()->position(), gameTable->gameObject());
        return;
    }
    // Not a card buyer, or (asked without a table that has a seat) nowhere to sit: the exit.
    ObjectPoolingManager* pools = poolsOf(engine());
    if (pools && pools->AIParent) customer->SetTarget(pools->AIParent->position(), nullptr);
}

}  // namespace sp::game
