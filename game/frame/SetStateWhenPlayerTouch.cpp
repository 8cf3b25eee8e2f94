/*
 * Both physics callbacks meet in Touch, which hands stateToSet to the engine's GameManager.
 */
#include "game/frame/SetStateWhenPlayerTouch.h"

#include "game/frame/GameManager.h"
#include "platform/Engine.h"

namespace sp::game {

void SetStateWhenPlayerTouch::Touch(GameObject* other) {
    if (!other || !other->compareTag("Player") || _alreadyTouched) return;
    // Set before the lookup, so a missing GameManager also spends the touch.
    _alreadyTouched = true;
    if (GameManager* gm = GameManager::Instance(engine())) gm->SetState(stateToSet);
}

}  // namespace sp::game
