/*
 * Turns the player's touch into money in two stages. Interaction locks the bill and starts the
 * shake and shrink tweens; when the shrink completes, Collected settles the register, balance and
 * slot, then retires the bill. The _pickingUp flag spans both stages and is cleared by
 * ResetForPool.
 */
#include "game/stations/Money.h"

#include "game/characters/Character.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Handover.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"

namespace sp::game {

namespace {
// The pick-up's shake: degrees on every axis, swings a second, how far each swing turns aside.
constexpr float kShakeStrength = 90.0f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;
}  // namespace

void Money::Interaction(Character* character) {
    // The flag stops a second touch during the tweens from paying the same bill twice.
    if (!IsPlayer(character) || _pickingUp) return;
    _pickingUp = true;
    if (Collider* volume = PickupVolume.get()) volume->setEnabled(false);

    GameObject& obj = *gameObject();
    TweenSystem& tweens = engine().tweens();
    const float duration = character->TakeItemDuration;
    const Ease ease = character->TakeItemEase;
    tweens.shakeRotation(obj, duration, glm::vec3(kShakeStrength), kShakeVibrato, kShakeRandomness, ease);
    const TweenId shrink = tweens.scale(obj, glm::vec3(0.0f), duration, ease);
    // The callback holds a weak reference because the bill may be destroyed before the shrink
    // ends; then nothing is collected.
    WeakRef<Money> self(this);
    tweens.onComplete(shrink, [self] {
        if (self) self->Collected();
    });
}

void Money::ResetForPool() {
    CashRegister.reset();
    ItemPlacer.reset();
    _pickingUp = false;
}

void Money::Collected() {
    Engine& e = engine();
    // Off the register first: its count of bills is then written in the balance's flush below.
    game::CashRegister* reg = CashRegister.get();
    if (reg) reg->billCollected(*this);
    UserData::UpdateCurrency(e, MoneyAmount, false);
    if (game::ItemPlacer* slot = ItemPlacer.get()) slot->IsItFull = false;

    GameManager* gm = GameManager::Instance(e);
    ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
    GameObject* obj = gameObject();
    if (pools && pools->ItemParent) obj->setParent(pools->ItemParent.get(), true);
    // The shrink ended at scale 0 and the shake may have left a tilt, so a reused bill would be
    // invisible without this.
    obj->setLocalScale(glm::vec3(1.0f));
    obj->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (reg) reg->OnItemChanged();
    if (pools)
        pools->ReturnObjectToPool(obj);
    else
        obj->setActive(false);
}

}  // namespace sp::game
