#pragma once
#include "game/ui/UIButtonGroup.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The title screen: a tap on its button starts play.
class UIMainMenuGroup : public UIButtonGroup {
public:
    WeakRef<UiButton> BtnTapToStart;

    /// Switches the game to InGame (no change and no broadcast when it already is).
    void FunTapToStart();

protected:
    std::vector<ButtonHandler> buttons() override { return {{BtnTapToStart.get(), [this] { FunTapToStart(); }}}; }
};

}  // namespace sp::game
