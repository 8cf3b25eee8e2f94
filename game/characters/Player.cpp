/*
 * Publishes the player to the game manager on awake and supplies the walk that idling switches to.
 */
#include "game/characters/Player.h"

#include "game/characters/CharacterStateFactory.h"
#include "game/characters/MoveState.h"
#include "game/frame/GameManager.h"

namespace sp::game {

void Player::awake() {
    Character::awake();
    // A later Player replaces an earlier one here.
    if (GameManager* gm = GameManager::Instance(engine())) gm->Player = this;
}

std::shared_ptr<CharacterMainBaseState> Player::walkState() { return CharacterStateFactory::MoveState(); }

}  // namespace sp::game
