/*
 * Drives the player's walk one physics step at a time: the stick is read once, a move command runs
 * with it, and the same reading decides whether to go idle. The Move animation flag is raised on
 * entry and lowered on exit.
 */
#include "game/characters/MoveState.h"

#include "game/characters/AnimationParameters.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/ICommand.h"
#include "game/characters/IdleState.h"
#include "game/characters/MoveCommandFactory.h"
#include "game/characters/Player.h"

namespace sp::game {

void MoveState::EnterState(ManagerBase* managerBase) {
    // For any other owner _character stays empty, and the later calls do nothing.
    if (auto* player = dynamic_cast<game::Player*>(managerBase)) _character = player;
    if (_character) _character->SetAnimState(AnimationParameters::Move, true);
}

void MoveState::UpdateState() {
    game::Player* player = _character.get();
    if (!player) return;
    // One read of the stick for the move and the check: the player's CheckInput is the stick's.
    const glm::vec2 stick = PlayerMove();
    // Kept last: the switch exits this state and drops it from the character, so no member is used
    // afterwards.
    if (!Character::stickWantsMove(stick)) player->SetCharacterState(CharacterStateFactory::IdleState());
}

void MoveState::ExitState() {
    if (_character) _character->SetAnimState(AnimationParameters::Move, false);
}

// Needs a live player, which UpdateState checks before calling.
glm::vec2 MoveState::PlayerMove() {
    game::Player* player = _character.get();
    const glm::vec2 stick = player->joystickInput();
    // Stick y becomes world z, so (0, 1) walks along +z and height is not driven.
    MoveCommandFactory::CreatePlayerMoveCommand(player->Body, glm::vec3(stick.x, 0.0f, stick.y),
                                                static_cast<float>(player->MoveSpeed),
                                                static_cast<float>(player->RotateSpeed))
        .Execute();
    return stick;
}

}  // namespace sp::game
