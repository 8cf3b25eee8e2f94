#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The manager office's panel on the play screen (upgrade the player's capacity and speed).
/// First cut: only shown and hidden as a whole; the shop itself comes with the staff upgrades.
class UIUManagerPanel : public UIBase {};

}  // namespace sp::game
