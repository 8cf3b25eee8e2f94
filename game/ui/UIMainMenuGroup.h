#pragma once
#include "game/frame/UIBase.h"
#include "platform/Event.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The title screen: a tap on its button starts play.
class UIMainMenuGroup : public UIBase {
public:
    WeakRef<UiButton> BtnTapToStart;

    /// Wires FunTapToStart to the button's click (no button: nothing to wire).
    void awake() override;
    /// Unwires it again, for buttons that outlive the screen.
    void onDestroy() override;

    /// Switches the game to InGame (no change and no broadcast when it already is).
    void FunTapToStart();

private:
    Subscription click_ = 0;
};

}  // namespace sp::game
