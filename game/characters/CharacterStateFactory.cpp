/*
 * Makes the states that a character switches between, each as a new object held by a shared_ptr.
 * No owner is passed in: a state learns its character in EnterState. A fresh object also means
 * that data kept during one stay, such as the constraint flags IdleState saves, cannot carry over
 * into the next.
 */
#include "game/characters/CharacterStateFactory.h"

#include "game/characters/AIMoveState.h"
#include "game/characters/CarryingState.h"
#include "game/characters/HandsFreeState.h"
#include "game/characters/IdleState.h"
#include "game/characters/MoveState.h"
#include "game/characters/PassiveState.h"
#include "game/characters/PlayPokerState.h"
#include "game/characters/SittingState.h"

namespace sp::game {

// The type is written game::MoveState because inside the class the plain name finds this method
// instead.
std::shared_ptr<game::MoveState> CharacterStateFactory::MoveState() { return std::make_shared<game::MoveState>(); }
// An upper-body state: it derives from CharacterUpperBaseState, so it cannot stand in for a
// main-body state such as IdleState.
std::shared_ptr<game::PlayPokerState> CharacterStateFactory::PlayPokerState() {
    return std::make_shared<game::PlayPokerState>();
}
std::shared_ptr<game::IdleState> CharacterStateFactory::IdleState() { return std::make_shared<game::IdleState>(); }
std::shared_ptr<game::PassiveState> CharacterStateFactory::PassiveState() {
    return std::make_shared<game::PassiveState>();
}
std::shared_ptr<game::SittingState> CharacterStateFactory::SittingState() {
    return std::make_shared<game::SittingState>();
}
std::shared_ptr<game::HandsFreeState> CharacterStateFactory::HandsFreeState() {
    return std::make_shared<game::HandsFreeState>();
}
std::shared_ptr<game::CarryingState> CharacterStateFactory::CarryingState() {
    return std::make_shared<game::CarryingState>();
}
std::shared_ptr<game::AIMoveState> CharacterStateFactory::AIMoveState() { return std::make_shared<game::AIMoveState>(); }

}  // namespace sp::game
