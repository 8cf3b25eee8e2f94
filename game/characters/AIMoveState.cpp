/*
 * Runs one path walk per state object: entry builds the walk command and plans its path, each
 * update executes a step and then tests arrival, and exit ends the walk. Target and speed are read
 * at entry, so a new target needs a fresh state. On arrival the update replaces its own state,
 * which Character keeps alive until the physics step is over.
 */
#include "game/characters/AIMoveState.h"

#include "game/characters/AICharacter.h"
#include "game/characters/AIMoveCommand.h"
#include "game/characters/AnimationParameters.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/IdleState.h"
#include "game/characters/MoveCommandFactory.h"
#include "game/characters/PassiveState.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"

namespace sp::game {

void AIMoveState::EnterState(ManagerBase* managerBase) {
    if (auto* ai = dynamic_cast<AICharacter*>(managerBase)) _aiCharacter = ai;
    AICharacter* ai = _aiCharacter.get();
    if (!ai) return;
    ai->SetAnimState(AnimationParameters::Move, true);
    _moveCommand = MoveCommandFactory::CreateAIMoveCommand(ai->Body, ai->Target, static_cast<float>(ai->MoveSpeed),
                                                           ai->LookAtTarget);
    // Non-owning view into _moveCommand; null for another kind of command, and arrival is then
    // judged by CheckInput.
    _walk = dynamic_cast<AIMoveCommand*>(_moveCommand.get());
    _moveCommand->ExecuteIn();
}

void AIMoveState::UpdateState() {
    AICharacter* ai = _aiCharacter.get();
    if (!ai || !_moveCommand) return;
    _moveCommand->Execute();
    // The walk has just asked where its move sends the body: CheckInput would ask again.
    const glm::vec3* headed = _walk ? _walk->headedTo(ai->Body.get()) : nullptr;
    if (headed ? ai->awayFrom(*headed) : ai->CheckInput()) return;

    bool atExit = false;
    if (GameManager* gm = GameManager::Instance(ai->engine()))
        if (ObjectPoolingManager* pools = gm->ObjectPoolingManager.get())
            if (GameObject* exit = pools->AIParent.get()) {
                const glm::vec3 d = ai->Target - exit->position();
                // Within 1e-5 units, height included: a target copied from the exit point matches,
                // while one 0.01 away gives 1e-4 and ends in idle.
                atExit = glm::dot(d, d) < 1e-10f;
            }
    if (atExit) {
        // Switched off before the physics step, the body would never take its last step: it
        // leaves the store where that step puts it.
        if (Rigidbody* body = ai->Body.get()) ai->gameObject()->setPosition(body->nextPosition());
        ai->SetCharacterState(CharacterStateFactory::PassiveState());
    } else
        ai->SetCharacterState(CharacterStateFactory::IdleState());
}

const NavPath* AIMoveState::path() const {
    return _walk ? &_walk->path() : nullptr;
}

void AIMoveState::ExitState() {
    // Also reached when a new target replaces the walk midway, not just on arrival.
    if (_moveCommand) _moveCommand->ExecuteCon();
    if (AICharacter* ai = _aiCharacter.get()) ai->SetAnimState(AnimationParameters::Move, false);
}

}  // namespace sp::game
