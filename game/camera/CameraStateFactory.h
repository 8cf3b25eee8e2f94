#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "game/camera/CameraBaseState.h"

namespace sp::game {

/// Makes a fresh camera state for every transition; shared with whoever runs it (StateBase.h).
class CameraStateFactory {
public:
    static std::shared_ptr<CameraBaseState> CameraKeepFollowingState(WeakRef<GameObject> target,
                                                                     WeakRef<GameObject> camera, glm::vec3 offset);
    static std::shared_ptr<CameraBaseState> CameraTakeALookState(WeakRef<GameObject> target,
                                                                 WeakRef<GameObject> camera, glm::vec3 offset);
};

}  // namespace sp::game
