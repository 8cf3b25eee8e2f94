#pragma once
#include "game/characters/CharacterMainStateType.h"
#include "game/frame/StateBase.h"

namespace sp::game {

/// A main-body state (how the body moves). Owned by its character's CurrentState; a fresh one is
/// entered at every transition and dropped after its exit.
class CharacterMainBaseState : public StateBase {
public:
    virtual CharacterMainStateType Type() const = 0;
};

}  // namespace sp::game
