#include "game/camera/CameraComponents.h"

#include <nlohmann/json.hpp>

#include "game/camera/CameraKeepFollowingState.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTakeALookState.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

namespace {

nlohmann::json stateName(const CameraBaseState* s) {
    if (!s) return nullptr;
    if (dynamic_cast<const CameraKeepFollowingState*>(s)) return "CameraKeepFollowingState";
    if (dynamic_cast<const CameraTakeALookState*>(s)) return "CameraTakeALookState";
    return "CameraBaseState";
}

}  // namespace

void registerCameraComponents(ComponentRegistry& r) {
    r.add<CameraManager>("CameraManager")
        .field("Offset", &CameraManager::Offset)
        .shown("CurrentCameraState", [](const CameraManager& c) { return stateName(c.CurrentCameraState.get()); });
}

}  // namespace sp::game
