#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace sp::game {

/// The loader scene's driver: reopens the gate, loads the wanted level scene over frames and,
/// once it is up, sets the game state to MainMenu.
class LoadingSceneManager : public Component {
public:
    void start() override;

private:
    Routine LoadAsync(std::string sceneName);
    void SetProgress(float progress) { (void)progress; }  // the loader scene shows no progress
};

}  // namespace sp::game
