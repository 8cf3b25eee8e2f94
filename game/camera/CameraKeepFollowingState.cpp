/*
 * Copies the target's position plus a fixed offset to the camera.
 */
#include "game/camera/CameraKeepFollowingState.h"

namespace sp::game {

void CameraKeepFollowingState::UpdateState() {
    if (_target && _camera) _camera->setPosition(_target->position() + _offset);
}

}  // namespace sp::game
