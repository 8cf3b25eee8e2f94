#include "game/characters/IdleState.h"

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/AIMoveState.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/MoveState.h"
#include "game/characters/Player.h"
#include "platform/Rigidbody.h"
#include "platform/Routine.h"

namespace sp::game {

namespace {

void walkIfWanted(Character& c) {
    if (!c.CheckInput()) return;
    if (dynamic_cast<Player*>(&c))
        c.SetCharacterState(CharacterStateFactory::MoveState());
    else if (dynamic_cast<AICharacter*>(&c))
        c.SetCharacterState(CharacterStateFactory::AIMoveState());
}

// Owned by the employee, so it dies with it; it holds nothing of the state object, which may
// well be gone by the time the choice completes.
Routine chooseThenWalk(Employee* employee) {
    co_await employee->ChooseAction();
    walkIfWanted(*employee);
}

}  // namespace

void IdleState::EnterState(ManagerBase* managerBase) {
    if (auto* player = dynamic_cast<Player*>(managerBase)) {
        _character = player;
        if (Rigidbody* body = player->Body.get()) {
            _constraints = body->constraints;
            savedConstraints_ = true;
            body->setConstraints(FreezeAll);
        }
    } else if (dynamic_cast<Customer*>(managerBase) || dynamic_cast<Casier*>(managerBase) ||
               dynamic_cast<Employee*>(managerBase)) {
        _character = dynamic_cast<Character*>(managerBase);
    }
}

void IdleState::UpdateState() {
    Character* c = _character.get();
    if (!c) return;
    if (auto* employee = dynamic_cast<Employee*>(c)) {
        employee->startRoutine(chooseThenWalk(employee));
        return;
    }
    // Nobody else waits for anything: the check runs inside the step.
    walkIfWanted(*c);
}

void IdleState::ExitState() {
    auto* player = dynamic_cast<Player*>(_character.get());
    if (!player || !savedConstraints_) return;
    if (Rigidbody* body = player->Body.get()) body->setConstraints(_constraints);
}

}  // namespace sp::game
