#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The pause screen. Its looks come from the scene; it has no behaviour of its own.
class UIPauseMenuGroup : public UIBase {};

}  // namespace sp::game
