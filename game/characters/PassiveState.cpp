#include "game/characters/PassiveState.h"

#include "game/characters/Character.h"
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
}

}  // namespace sp::game
