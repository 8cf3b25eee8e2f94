#pragma once
#include "game/frame/UIBase.h"
#include "platform/Event.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The game-over screen: its button loads the same level again.
class UIGameOverMenuGroup : public UIBase {
public:
    WeakRef<UiButton> BtnGameOver;

    /// Wires FunGameOver to the button's click (no button: nothing to wire).
    void awake() override;
    /// Unwires it again, for buttons that outlive the screen.
    void onDestroy() override;

    /// Reloads the level scene at the same level (the state turns None at once).
    void FunGameOver();

private:
    Subscription click_ = 0;
};

}  // namespace sp::game
