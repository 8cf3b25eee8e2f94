/*
 * Builds camera states and hands them out as shared pointers to their base, so callers need not
 * know the concrete classes.
 */
#include "game/camera/CameraStateFactory.h"

#include "game/camera/CameraKeepFollowingState.h"
#include "game/camera/CameraTakeALookState.h"

namespace sp::game {

std::shared_ptr<CameraBaseState> CameraStateFactory::CameraKeepFollowingState(WeakRef<GameObject> target,
                                                                              WeakRef<GameObject> camera,
                                                                              glm::vec3 offset) {
    // The game:: prefix is needed: inside this method the bare name means the factory method
    // itself, not the state class.
    return std::make_shared<game::CameraKeepFollowingState>(std::move(target), std::move(camera), offset);
}

std::shared_ptr<CameraBaseState> CameraStateFactory::CameraTakeALookState(WeakRef<GameObject> target,
                                                                          WeakRef<GameObject> camera,
                                                                          glm::vec3 offset) {
    return std::make_shared<game::CameraTakeALookState>(std::move(target), std::move(camera), offset);
}

}  // namespace sp::game
