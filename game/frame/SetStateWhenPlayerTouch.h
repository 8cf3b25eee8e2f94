#pragma once
#include "game/frame/GameState.h"
#include "platform/Component.h"

namespace sp::game {

/// Switches the game state once, the first time the player's character touches it (enters its
/// trigger volume or collides with it). Spent by that touch even when the state was already set.
class SetStateWhenPlayerTouch : public Component {
public:
    GameState stateToSet = GameState::None;
    bool _alreadyTouched = false;

    void onTriggerEnter(GameObject* other) override { Touch(other); }
    void onCollisionEnter(GameObject* other) override { Touch(other); }

private:
    void Touch(GameObject* other);
};

}  // namespace sp::game
