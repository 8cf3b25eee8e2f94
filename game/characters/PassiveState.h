#pragma once
#include "game/characters/CharacterMainBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Back in the pool: on entry the character's stack goes back to the pools, then the character
/// itself (its rotation reset, its object switched off). It waits there until it is handed out
/// and given a target, which replaces this state.
class PassiveState : public CharacterMainBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override {}
    void ExitState() override {}
    CharacterMainStateType Type() const override { return CharacterMainStateType::Passive; }

private:
    WeakRef<Character> _character;
};

}  // namespace sp::game
