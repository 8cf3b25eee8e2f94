#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "game/camera/CameraBaseState.h"
#include "game/frame/ManagerBase.h"

namespace sp::game {

/// Sits on the camera's own object and runs one camera state. From its first frame it follows
/// the player (GameManager.Player) at Offset, moving only the position.
class CameraManager : public ManagerBase {
public:
    /// The running state; none until the first frame. Shared, by the rule of every state machine
    /// (StateBase.h): a state may replace itself from its own update.
    std::shared_ptr<CameraBaseState> CurrentCameraState;
    glm::vec3 Offset{0.0f};  ///< camera position relative to the player (scene data)

    /// Registers itself as GameManager.CameraManager and starts following GameManager.Player
    /// (which registers at its creation, before any first frame of the scene). Without a player
    /// the follow state holds no target and the camera stays where it is.
    void start() override;
    /// The camera follows in the late pass, after the frame's movement and tweens.
    void lateUpdate() override;

    /// Exits the running state (if any), stores `newState` and enters it (switchState). The old
    /// state is dropped afterwards, or when its own update returns if it switched from there. A
    /// null `newState` leaves no state running.
    void SetCameraState(std::shared_ptr<CameraBaseState> newState);

    /// The camera behaves the same in every game state.
    void OnGameStateChanged(GameState) override {}
};

}  // namespace sp::game
