/*
 * Clears the character's stack as card play starts, then holds the Play animation flag from entry
 * to exit.
 */
#include "game/characters/PlayPokerState.h"

#include "game/characters/AnimationParameters.h"
#include "game/characters/Character.h"

namespace sp::game {

void PlayPokerState::EnterState(ManagerBase* managerBase) {
    _character = dynamic_cast<Character*>(managerBase);
    Character* c = _character.get();
    if (!c) return;
    c->CleaItems();
    c->SetAnimState(AnimationParameters::Play, true);
}

void PlayPokerState::ExitState() {
    // The weak reference is tested because the character may be gone by now.
    if (_character) _character->SetAnimState(AnimationParameters::Play, false);
}

}  // namespace sp::game
