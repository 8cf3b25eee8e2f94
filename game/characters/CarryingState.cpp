/*
 * Switches the owner's Carry animation flag on at entry and off at exit, doing nothing if the
 * owner is no Character or is gone.
 */
#include "game/characters/CarryingState.h"

#include "game/characters/AnimationParameters.h"
#include "game/characters/Character.h"

namespace sp::game {

void CarryingState::EnterState(ManagerBase* managerBase) {
    _character = dynamic_cast<Character*>(managerBase);
    if (_character) _character->SetAnimState(AnimationParameters::Carry, true);
}

void CarryingState::ExitState() {
    if (_character) _character->SetAnimState(AnimationParameters::Carry, false);
}

}  // namespace sp::game
