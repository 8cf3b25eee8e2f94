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
    SetCameraState(CameraStateFactory::CameraKeepFollowingState(target, gameObject(), Offset));
}

void CameraManager::lateUpdate() {
    if (CurrentCameraState) CurrentCameraState->UpdateState();
}

void CameraManager::SetCameraState(std::unique_ptr<CameraBaseState> newState) {
    std::unique_ptr<CameraBaseState> old = std::move(CurrentCameraState);
    if (old) old->ExitState();
    CurrentCameraState = std::move(newState);
    if (CurrentCameraState) CurrentCameraState->EnterState(this);
}

}  // namespace sp::game
