#include "game/characters/AICharacter.h"

#include <cmath>

#include "game/characters/CharacterStateFactory.h"
#include "game/characters/AIMoveState.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"

namespace sp::game {

void AICharacter::awake() {
    Character::awake();
    targetChangedSub_ = OnTargetChanged.subscribe([this] { HandleTargetChanged(); }, this);
}

bool AICharacter::CheckInput() {
    const GameObject* obj = gameObject();
    if (!obj || !alive()) return false;
    // Right after a walking step's move, where that move puts the body: the move lands only in
    // the physics step that follows, and judging by the old place arrives a step late.
    const Rigidbody* body = Body.get();
    const glm::vec3 p = body ? body->nextPosition() : obj->position();
    return awayFrom(p);
}

std::shared_ptr<CharacterMainBaseState> AICharacter::walkState() { return CharacterStateFactory::AIMoveState(); }

void AICharacter::SetTarget(glm::vec3 target, GameObject* lookTarget) {
    Target = target;
    LookAtTarget.reset(lookTarget);
    OnTargetChanged.raise();
}

void AICharacter::HandleTargetChanged() {
    if (CheckInput()) SetCharacterState(CharacterStateFactory::AIMoveState());
}

}  // namespace sp::game
