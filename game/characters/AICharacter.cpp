#include "game/characters/AICharacter.h"

#include <cmath>

#include "game/characters/CharacterStateFactory.h"
#include "game/characters/AIMoveState.h"
#include "platform/GameObject.h"

namespace sp::game {

void AICharacter::awake() {
    Character::awake();
    targetChangedSub_ = OnTargetChanged.add([this] { HandleTargetChanged(); }, this);
}

void AICharacter::onDestroy() {
    Character::onDestroy();
    OnTargetChanged.remove(targetChangedSub_);
    targetChangedSub_ = 0;
}

bool AICharacter::CheckInput() {
    const GameObject* obj = gameObject();
    if (!obj || !alive()) return false;
    const glm::vec3 p = obj->position();
    return !(std::abs(p.x - Target.x) < 0.1f && std::abs(p.z - Target.z) < 0.1f);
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
