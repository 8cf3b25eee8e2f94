#pragma once
#include "game/frame/UIBase.h"
#include "platform/Event.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The level-complete screen: its button advances to the next level and loads it.
class UILevelComplateGroup : public UIBase {
public:
    WeakRef<UiButton> BtnNextLevel;

    /// Wires FunNextLevel to the button's click (no button: nothing to wire).
    void awake() override;
    /// Unwires it again, for buttons that outlive the screen.
    void onDestroy() override;

    /// Advances the saved level and reloads the level scene (the state turns None at once).
    void FunNextLevel();

private:
    Subscription click_ = 0;
};

}  // namespace sp::game
