/*
 * Shows and hides the customer's bubble as it is switched on and off, and turns its shopping into
 * flying bills at the register. Payment fixes the number of bills first, then claims a slot and
 * launches a pooled bill for each; the register hears of a bill only when its jump completes. The
 * served event goes out at the end of the call, without waiting for the landings.
 */
#include "game/agents/Customer.h"

#include <cmath>
#include <limits>

#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Money.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"

namespace sp::game {

void Customer::onEnable() {
    AICharacter::onEnable();
    if (CharacterCanvas) CharacterCanvas->Activate(true);
}

void Customer::onDisable() {
    AICharacter::onDisable();
    if (CharacterCanvas) CharacterCanvas->Activate(false);
}

void Customer::Payment(CashRegister* cashRegister) {
    if (!cashRegister) return;
    double total = 0.0;
    for (const WeakRef<Item>& item : Items)
        if (item) total += item->Cost;
    // Whole bills only, truncated toward zero; held to what an int counts.
    const double bills = std::trunc(total / Money::MoneyAmount);
    // A total of 37 at 10 a bill gives 3.7, hence 3 bills. The limits are tested before the cast,
    // because converting a double beyond int's range is undefined.
    const int n = bills <= 0.0 ? 0
                  : bills >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(bills);

    GameManager* gm = GameManager::Instance(engine());
    ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
    TweenSystem& tweens = engine().tweens();
    const glm::vec3 from = gameObject()->position();
    WeakRef<CashRegister> reg(cashRegister);
    for (int i = 0; i < n; ++i) {
        ItemPlacer* slot = cashRegister->ChoosePlace();
        cashRegister->OnItemChanged();
        // Every later bill would find the slots as full as this one: they are all dropped.
        if (!slot) break;
        Money* money = pools ? pools->GetMoneyFromPool() : nullptr;
        if (!money) break;
        GameObject* obj = money->gameObject();
        obj->setPosition(from);
        obj->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        money->ItemPlacer = slot;
        obj->setParent(slot->gameObject(), true);
        obj->setLocalScale(glm::vec3(0.0f));
        // Taken at launch, not at landing, so that the next bill of this loop picks another slot.
        slot->IsItFull = true;
        money->CashRegister = cashRegister;

        tweens.scale(*obj, glm::vec3(1.0f), TakeItemDuration, TakeItemEase);
        tweens.rotate(*obj, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), TakeItemDuration, true, TakeItemEase);
        const TweenId jump = tweens.jump(*obj, glm::vec3(0.0f), TakeItemJumpPower, 1, TakeItemDuration, true, TakeItemEase);
        // The callback runs after this call has returned, when the bill or the register may be
        // gone; weak references let it check both.
        WeakRef<Money> bill(money);
        tweens.onComplete(jump, [reg, bill] {
            if (reg && bill) reg->billLanded(*bill);
        });
    }
    // Raised once per payment, even when no bill was due or the slots or the pool ran out.
    GameEvents::Of(engine()).OnCustomerServed.raise(*this);
}

}  // namespace sp::game
