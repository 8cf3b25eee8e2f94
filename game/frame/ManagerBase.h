#pragma once
#include "game/frame/GameState.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace sp::game {

/// Base of components that hear game-state changes: subscribed to the game manager's broadcast
/// when created, unsubscribed when destroyed. A component hears only changes made after its
/// creation. Derived classes that extend awake() or onDestroy() call these first.
class ManagerBase : public Component {
public:
    virtual void OnGameStateChanged(GameState newState) = 0;

    void awake() override;
    void onDestroy() override;

private:
    Subscription subscription_ = 0;
};

}  // namespace sp::game
