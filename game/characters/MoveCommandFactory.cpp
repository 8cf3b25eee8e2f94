/*
 * Builds the two kinds of walk command from the caller's values: the player's single step and the
 * path walk of an AI character. Nothing moves until the caller runs the command.
 */
#include "game/characters/MoveCommandFactory.h"

#include "game/characters/AIMoveCommand.h"
#include "game/characters/MoveCommand.h"

namespace sp::game {

MoveCommand MoveCommandFactory::CreatePlayerMoveCommand(WeakRef<Rigidbody> body, glm::vec3 movement, float moveSpeed,
                                                        float rotationSpeed) {
    return MoveCommand(std::move(body), movement, moveSpeed, rotationSpeed);
}

// The caller sees only ICommand, so it drives the walk through ExecuteIn, Execute and ExecuteCon.
std::unique_ptr<ICommand> MoveCommandFactory::CreateAIMoveCommand(WeakRef<Rigidbody> body, glm::vec3 destination,
                                                                  float speed, WeakRef<GameObject> looaAtTarget) {
    return std::make_unique<AIMoveCommand>(std::move(body), destination, speed, std::move(looaAtTarget));
}

}  // namespace sp::game
