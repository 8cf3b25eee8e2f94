/*
 * Entering only records the owner, null when the manager is no Character.
 */
#include "game/characters/HandsFreeState.h"

#include "game/characters/Character.h"

namespace sp::game {

void HandsFreeState::EnterState(ManagerBase* managerBase) { _character = dynamic_cast<Character*>(managerBase); }

}  // namespace sp::game
