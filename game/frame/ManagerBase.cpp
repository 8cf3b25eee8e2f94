/*
 * Connects a component to the game manager's state broadcast; without a manager at awake it stays
 * unsubscribed.
 */
#include "game/frame/ManagerBase.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void ManagerBase::awake() {
    if (GameManager* gm = GameManager::Instance(engine()))
        subscription_ = gm->OnGameStateChanged.subscribe([this](GameState s) { OnGameStateChanged(s); }, this);
}

}  // namespace sp::game
