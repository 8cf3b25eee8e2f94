#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The manager office's panel on the play screen (upgrade the player's capacity and speed).
/// First cut: only shown and hidden as a whole; the shop itself comes with the staff upgrades.
class UIUManagerPanel : public UIBase {
public:
    /// Re-applies the player's saved capacity upgrades (the level manager asks on its first frame).
    /// Nothing yet: the upgrades come with the staff upgrades.
    void SwicthCapacity() {}
    /// Re-applies the player's saved speed upgrades. Nothing yet, as above.
    void SwitchMoveSpeed() {}
};

}  // namespace sp::game
