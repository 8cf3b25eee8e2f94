#pragma once
#include "game/frame/UIBase.h"

namespace sp::game {

/// The start-up animation screen. Its looks come from the scene; it has no behaviour of its own.
class UIStartupAnim : public UIBase {};

}  // namespace sp::game
