#pragma once
#include "game/ui/UIButtonGroup.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The game-over screen: its button loads the same level again.
class UIGameOverMenuGroup : public UIButtonGroup {
public:
    WeakRef<UiButton> BtnGameOver;

    /// Reloads the level scene at the same level (the state turns None at once).
    void FunGameOver();

protected:
    std::vector<ButtonHandler> buttons() override { return {{BtnGameOver.get(), [this] { FunGameOver(); }}}; }
};

}  // namespace sp::game
