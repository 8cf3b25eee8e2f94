/*
 * Retires a character on entry: its stack is cleared, its object goes back to the pool, and a
 * customer's departure is announced.
 */
#include "game/characters/PassiveState.h"

#include "game/agents/Customer.h"
#include "game/characters/Character.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"

namespace sp::game {

void PassiveState::EnterState(ManagerBase* managerBase) {
    _character = dynamic_cast<Character*>(managerBase);
    Character* c = _character.get();
    if (!c) return;
    c->CleaItems();
    if (GameManager* gm = GameManager::Instance(c->engine()))
        if (ObjectPoolingManager* pools = gm->ObjectPoolingManager.get()) pools->ReturnObjectToPool(c->gameObject());
    // Raised last, so listeners run after the stack is cleared; characters that are not customers
    // raise nothing.
    if (const auto* customer = dynamic_cast<const Customer*>(c)) GameEvents::Of(c->engine()).OnCustomerLeft.raise(*customer);
}

}  // namespace sp::game
