#pragma once
// Placeholder until the screens are written.
#include "game/frame/ManagerBase.h"
namespace sp::game {
class UIManager : public ManagerBase {
public:
    void OnGameStateChanged(GameState) override {}
};
}  // namespace sp::game
