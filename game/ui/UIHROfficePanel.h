#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The HR office's panel on the play screen (hire staff, upgrade their capacity and speed).
/// First cut: only shown and hidden as a whole; the shop itself comes with the staff upgrades.
class UIHROfficePanel : public UIBase {};

}  // namespace sp::game
