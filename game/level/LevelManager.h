#pragma once
#include <string>

#include "game/frame/GameManager.h"
#include "game/frame/ManagerBase.h"

namespace sp::game {

/// The level's registries and customer spawning. First cut: registers itself with the game
/// manager and holds the sprites the characters show; the rest comes with its own issue.
class LevelManager : public ManagerBase {
public:
    std::string SprHappy;  ///< a seated customer's bubble picture

    void awake() override {
        ManagerBase::awake();
        if (GameManager* gm = GameManager::Instance(engine())) gm->LevelManager = this;
    }
    void OnGameStateChanged(GameState /*newState*/) override {}
};

}  // namespace sp::game
