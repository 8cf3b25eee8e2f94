#pragma once
#include "game/ui/UIButtonGroup.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The level-complete screen: its button advances to the next level and loads it.
class UILevelComplateGroup : public UIButtonGroup {
public:
    WeakRef<UiButton> BtnNextLevel;

    /// Advances the saved level and reloads the level scene (the state turns None at once).
    void FunNextLevel();

protected:
    std::vector<ButtonHandler> buttons() override { return {{BtnNextLevel.get(), [this] { FunNextLevel(); }}}; }
};

}  // namespace sp::game
