#include "game/frame/ManagerBase.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void ManagerBase::awake() {
    if (GameManager* gm = GameManager::Instance(engine()))
        subscription_ = gm->OnGameStateChanged.add([this](GameState s) { OnGameStateChanged(s); }, this);
}

void ManagerBase::onDestroy() {
    // The game manager may be gone already at shutdown: nothing to remove then.
    if (GameManager* gm = GameManager::Instance(engine())) gm->OnGameStateChanged.remove(subscription_);
    subscription_ = 0;
}

}  // namespace sp::game
