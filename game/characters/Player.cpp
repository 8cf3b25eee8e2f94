#include "game/characters/Player.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void Player::awake() {
    Character::awake();
    if (GameManager* gm = GameManager::Instance(engine())) gm->Player = this;
}

}  // namespace sp::game
