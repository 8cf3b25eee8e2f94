#pragma once
#include <memory>

namespace sp::game {

class AIMoveState;
class CarryingState;
class HandsFreeState;
class IdleState;
class MoveState;
class PassiveState;
class PlayPokerState;
class SittingState;

/// Makes the character states: a new object for every transition, never shared or reused.
class CharacterStateFactory {
public:
    static std::shared_ptr<game::MoveState> MoveState();
    static std::shared_ptr<game::PlayPokerState> PlayPokerState();
    static std::shared_ptr<game::IdleState> IdleState();
    static std::shared_ptr<game::PassiveState> PassiveState();
    static std::shared_ptr<game::SittingState> SittingState();
    static std::shared_ptr<game::HandsFreeState> HandsFreeState();
    static std::shared_ptr<game::CarryingState> CarryingState();
    static std::shared_ptr<game::AIMoveState> AIMoveState();
};

}  // namespace sp::game
