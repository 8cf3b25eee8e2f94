#include "game/characters/IdleState.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterMainBaseState.h"
#include "platform/Rigidbody.h"
#include "platform/Routine.h"

namespace sp::game {

namespace {

void walkIfWanted(Character& c) {
    if (!c.CheckInput()) return;
    if (auto walk = c.walkState()) c.SetCharacterState(std::move(walk));
}

// Owned by the character, so it dies with it; it holds nothing of the state object, which may
// well be gone by the time the choice completes.
Routine chooseThenWalk(Character* c, Routine choice) {
    co_await choice;
    walkIfWanted(*c);
}

}  // namespace

void IdleState::EnterState(ManagerBase* managerBase) {
    Character* c = dynamic_cast<Character*>(managerBase);
    if (!c) return;
    _character = c;
    if (!c->freezesWhileIdle()) return;
    if (Rigidbody* body = c->Body.get()) {
        _constraints = body->constraints;
        savedConstraints_ = true;
        body->setConstraints(FreezeAll);
    }
}

void IdleState::UpdateState() {
    Character* c = _character.get();
    if (!c) return;
    if (Routine choice = c->idleChoice(); choice.valid()) {
        c->startRoutine(chooseThenWalk(c, std::move(choice)));
        return;
    }
    // Nobody else waits for anything: the check runs inside the step.
    walkIfWanted(*c);
}

void IdleState::ExitState() {
    Character* c = _character.get();
    if (!c || !savedConstraints_) return;
    if (Rigidbody* body = c->Body.get()) body->setConstraints(_constraints);
}

}  // namespace sp::game
