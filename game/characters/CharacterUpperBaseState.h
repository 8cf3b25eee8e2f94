#pragma once
#include "game/characters/CharacterUpperStateType.h"
#include "game/frame/StateBase.h"

namespace sp::game {

/// An upper-body state (what the arms do). Owned by its character's CurrentUpperState; a fresh
/// one is entered at every transition and dropped after its exit.
class CharacterUpperBaseState : public StateBase {
public:
    virtual CharacterUpperStateType Type() const = 0;
};

}  // namespace sp::game
