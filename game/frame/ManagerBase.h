#pragma once
#include "game/frame/GameState.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace sp::game {

/// Base of components that hear game-state changes: subscribed to the game manager's broadcast
/// when created, unsubscribed when destroyed (the subscription ends with the component). A
/// component hears only changes made after its creation. Derived classes that extend awake()
/// call this one first.
class ManagerBase : public Component {
public:
    virtual void OnGameStateChanged(GameState newState) = 0;

    void awake() override;

private:
    ScopedSubscription subscription_;
};

}  // namespace sp::game
