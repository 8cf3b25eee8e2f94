#include "game/characters/Character.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "game/characters/CarryingState.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/CharacterUpperBaseState.h"
#include "game/characters/HandsFreeState.h"
#include "game/characters/IdleState.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Item.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/GameTable.h"
#include "game/stations/IInteractable.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {

/// The station (IInteractable component) of each trigger volume the characters have walked
/// into or out of, or none. Finding it casts every component of the volume's object, and the
/// same volumes are met over and over (a bill is walked into as often as it is picked up). The
/// answers hold while no component has come or gone and no object was destroyed: components
/// join the object's list at its end and leave only with their object, and a plain pointer to
/// an object stays good while the engine's count of destroyed objects reads the same.
struct StationLookup {
    std::uint64_t componentChanges = 0;
    std::uint64_t objectsDestroyed = 0;
    bool valid = false;
    std::unordered_map<const GameObject*, IInteractable*> found;
};

IInteractable* stationOf(GameObject& other) {
    Engine& engine = other.engine();
    StationLookup& lookup = engine.statics<StationLookup>();
    if (!lookup.valid || lookup.componentChanges != engine.componentChanges() ||
        lookup.objectsDestroyed != engine.objectsDestroyed()) {
        lookup.found.clear();
        lookup.componentChanges = engine.componentChanges();
        lookup.objectsDestroyed = engine.objectsDestroyed();
        lookup.valid = true;
    }
    auto [it, added] = lookup.found.try_emplace(&other, nullptr);
    if (added) it->second = other.getComponent<IInteractable>();
    return it->second;
}

}  // namespace

Character::Character() { defineStep("InvokeTarget", [this] { InvokeTarget(); }); }

// ---- carried kind ----------------------------------------------------------------------------

void Character::CurrentItem(game::ItemType value) {
    _currentItem = value;
    OnItemsChanged.raise(value);
}

// ---- speed, capacity, animation --------------------------------------------------------------

void Character::SetMoveSpeed(int i) {
    MoveSpeed = i;
    SetAnimSpeed();
}

void Character::SetCapacity(int i) { ItemCapacity = i; }

void Character::SetAnimSpeed() {
    if (AnimController) AnimController->speed = (static_cast<float>(MoveSpeed) + 8.0f) / 10.0f;
}

void Character::SetAnimState(const std::string& s, bool b) {
    if (AnimController) AnimController->setBool(s, b);
}

// ---- state machines --------------------------------------------------------------------------

void Character::keepWhileUpdating(std::shared_ptr<StateBase> replaced) {
    if (updating_ && replaced) replacedWhileUpdating_.push_back(std::move(replaced));
}

void Character::SetCharacterState(std::shared_ptr<CharacterMainBaseState> newState) {
    keepWhileUpdating(CurrentState);
    switchState(CurrentState, std::move(newState), this);
}

void Character::SetCharacterUpperState(std::shared_ptr<CharacterUpperBaseState> newState) {
    keepWhileUpdating(CurrentUpperState);
    switchState(CurrentUpperState, std::move(newState), this);
}

glm::vec2 Character::joystickInput() const {
    GameManager* gm = GameManager::Instance(engine());
    if (!gm || !gm->UIManager || !gm->UIManager->InGameGroup) return glm::vec2(0.0f);
    UiJoystick* stick = gm->UIManager->InGameGroup->Joystick.get();
    if (!stick) return glm::vec2(0.0f);
    return glm::vec2(stick->horizontal(), stick->vertical());
}

bool Character::CheckInput() {
    return stickWantsMove(joystickInput());
}

// ---- carried stack ---------------------------------------------------------------------------

void Character::raiseRefPos(float dy) {
    GameObject* ref = ItemRefPos.get();
    ref->setLocalPosition(ref->localPosition() + ref->localRotation() * glm::vec3(0.0f, dy, 0.0f));
}

void Character::AddItemList(Item* item) {
    if (!item || !ItemParent || !ItemRefPos) return;
    // Only landed items fix the kind: while the first ones are still flying, another kind is
    // taken and becomes the stack's kind.
    if (Items.empty())
        CurrentItem(item->ItemType);
    else if (item->ItemType != _currentItem)
        return;

    GameObject* obj = item->gameObject();
    obj->setParent(ItemParent.get(), true);
    ItemsCount.emplace_back(item);
    OnItemsCountChanged.raise();

    TweenSystem& tweens = engine().tweens();
    const TweenId jump =
        tweens.jump(*obj, ItemRefPos->localPosition(), TakeItemJumpPower, 1, TakeItemDuration, true, TakeItemEase);
    WeakRef<Character> self(this);
    WeakRef<Item> landed(item);
    tweens.onComplete(jump, [self, landed] {
        if (!self || !landed) return;
        self->Items.push_back(landed);
        GameEvents::Of(self->engine()).OnItemPlaced.raise(*self, landed->ItemType);
    });
    tweens.rotate(*obj, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), TakeItemDuration, true, TakeItemEase);

    raiseRefPos(item->Height());
}

Item* Character::RemoveItemList(game::ItemType itemType) {
    if (Items.empty() || itemType != _currentItem) return nullptr;
    if (Items.size() == 1) CurrentItem(game::ItemType::None);

    // The event above may have run handlers that changed the stack.
    if (Items.empty()) return nullptr;
    WeakRef<Item> top = Items.back();

    // The "FULL" label a machine shows when the player's hands are full.
    if (showsFullLabel() && CharacterCanvas && CharacterCanvas->TxtItemAmount)
        CharacterCanvas->TxtItemAmount->gameObject()->setActive(false);

    if (auto it = std::find(Items.begin(), Items.end(), top); it != Items.end()) Items.erase(it);
    if (auto it = std::find(ItemsCount.begin(), ItemsCount.end(), top); it != ItemsCount.end()) ItemsCount.erase(it);

    Item* item = top.get();
    if (item && ItemRefPos) raiseRefPos(-item->Height());
    if (item) GameEvents::Of(engine()).OnItemTaken.raise(*this, item->ItemType);
    return item;
}

void Character::CleaItems() {
    GameManager* gm = GameManager::Instance(engine());
    ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
    // A copy: returning items runs hooks, and nothing of that may shift the walk.
    const std::vector<WeakRef<Item>> landed = Items;
    for (const WeakRef<Item>& ref : landed) {
        Item* item = ref.get();
        if (!item) continue;
        if (ItemRefPos) raiseRefPos(-item->Height());
        if (!pools) continue;
        GameObject* obj = item->gameObject();
        obj->setParent(pools->ItemParent.get(), true);
        obj->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        pools->ReturnObjectToPool(obj);
    }
    ItemsCount.clear();
    Items.clear();
    GameEvents& events = GameEvents::Of(engine());
    for (const WeakRef<Item>& ref : landed)
        if (ref) events.OnItemTaken.raise(*this, ref->ItemType);
}

void Character::ResetForPool() {
    GameManager* gm = GameManager::Instance(engine());
    ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
    if (pools && ItemParent) {
        const std::vector<GameObject*> carried = ItemParent->children();
        for (GameObject* obj : carried) {
            if (!obj->getComponent<Item>()) continue;
            obj->setParent(pools->ItemParent.get(), true);
            pools->ReturnObjectToPool(obj);
        }
    }
    ItemsCount.clear();
    Items.clear();
    // The seat of the last visit is not the next visit's: a customer handed out again without a
    // seat must not be seated there, nor leave its garbage on that table.
    GameTable.reset();
    Placer.reset();
}

void Character::HandleItemsChanged(game::ItemType type) {
    if (type != game::ItemType::None)
        SetCharacterUpperState(CharacterStateFactory::CarryingState());
    else
        SetCharacterUpperState(CharacterStateFactory::HandsFreeState());
}

// ---- targets ---------------------------------------------------------------------------------

void Character::SetTarget(glm::vec3 /*target*/, GameObject* /*lookTarget*/) {}

void Character::ChangeTarget(float f) { invoke("InvokeTarget", f); }

void Character::InvokeTarget() {
    GameManager* gm = GameManager::Instance(engine());
    if (!gm || !gm->ObjectPoolingManager || !gm->ObjectPoolingManager->AIParent) return;
    SetTarget(gm->ObjectPoolingManager->AIParent->position(), nullptr);
}

void Character::OnGameStateChanged(GameState /*newState*/) {}

// ---- lifecycle -------------------------------------------------------------------------------

void Character::awake() {
    ManagerBase::awake();
    itemsChangedSub_ = OnItemsChanged.subscribe([this](game::ItemType t) { HandleItemsChanged(t); }, this);
}

void Character::onEnable() {
    // A character taken from a pool again starts with an empty stack marker.
    if (ItemRefPos) ItemRefPos->setLocalPosition(glm::vec3(0.0f));
}

void Character::start() {
    SetCharacterState(CharacterStateFactory::IdleState());
    SetCharacterUpperState(CharacterStateFactory::HandsFreeState());
    SetAnimSpeed();
}

void Character::fixedUpdate() {
    // Each state runs through the machine's pointer; one replaced meanwhile (by its own update,
    // say) waits in replacedWhileUpdating_ until both have run, never dropped mid-update.
    struct Step {
        Character& c;
        explicit Step(Character& ch) : c(ch) { c.updating_ = true; }
        ~Step() {
            c.updating_ = false;
            c.replacedWhileUpdating_.clear();
        }
    } step(*this);
    if (CharacterMainBaseState* main = CurrentState.get()) main->UpdateState();
    if (CharacterUpperBaseState* upper = CurrentUpperState.get()) upper->UpdateState();
}

void Character::onTriggerEnter(GameObject* other) {
    if (!other) return;
    if (IInteractable* station = stationOf(*other)) station->Interaction(this);
}

void Character::onTriggerExit(GameObject* other) {
    if (!other) return;
    if (IInteractable* station = stationOf(*other)) station->EndInteraction(this);
}

}  // namespace sp::game
