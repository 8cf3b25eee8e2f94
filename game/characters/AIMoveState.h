#pragma once
#include <memory>

#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/ICommand.h"
#include "platform/NavMesh.h"
#include "platform/WeakRef.h"

namespace sp::game {

class AICharacter;
class AIMoveCommand;

/// An AI character walking to its Target along one navigation path (asked for once, on entry).
/// On arrival (within 0.1 on x and z) it goes back to its pool if the target is the store's
/// spawn and exit point, and stands idle anywhere else. Without a complete path it stays here
/// standing still until it gets another target.
class AIMoveState : public CharacterMainBaseState {
public:
    /// Remembers an AICharacter owner (any other owner: nothing happens), sets "Move" and plans.
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override;
    /// Finishes the walk (the look-at turn starts and runs on by itself) and clears "Move".
    void ExitState() override;
    CharacterMainStateType Type() const override { return CharacterMainStateType::Move; }

    /// The walk's path: Complete, or Partial / Invalid for a character standing still in this
    /// state; none while no walk was planned (an owner that cannot follow paths).
    const NavPath* path() const;

private:
    WeakRef<AICharacter> _aiCharacter;
    std::unique_ptr<ICommand> _moveCommand;
    AIMoveCommand* _walk = nullptr;  ///< _moveCommand as the walk it is (the factory makes one)
};

}  // namespace sp::game
