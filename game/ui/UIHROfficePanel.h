#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The HR office's panel on the play screen (hire staff, upgrade their capacity and speed).
/// First cut: only shown and hidden as a whole; the shop itself comes with the staff upgrades.
class UIHROfficePanel : public UIBase {
public:
    /// Re-applies the employees' saved capacity upgrades (the level manager asks on its first frame).
    /// Nothing yet: the upgrades come with the staff upgrades.
    void SwicthCapacity() {}
    /// Re-applies the employees' saved speed upgrades. Nothing yet, as above.
    void SwitchMoveSpeed() {}
};

}  // namespace sp::game
