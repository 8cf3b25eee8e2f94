/*
 * Starts the follow state on the first frame and drives whichever state is current in the late
 * pass, with every change going through SetCameraState.
 */
#include "game/camera/CameraManager.h"

#include "game/camera/CameraStateFactory.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"

namespace sp::game {

void CameraManager::start() {
    WeakRef<GameObject> target;
    if (GameManager* gm = GameManager::Instance(engine())) {
        gm->CameraManager = this;
        if (gm->Player) target = gm->Player->gameObject();
    }
    // Entered even with an empty target; the state then moves nothing.
    SetCameraState(CameraStateFactory::CameraKeepFollowingState(target, gameObject(), Offset));
}

void CameraManager::lateUpdate() { updateState(CurrentCameraState); }

void CameraManager::SetCameraState(std::shared_ptr<CameraBaseState> newState) {
    switchState(CurrentCameraState, std::move(newState), this);
}

}  // namespace sp::game
