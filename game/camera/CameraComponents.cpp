/*
 * Registers the camera manager with its editable offset and a computed entry naming the running
 * state, null while there is none.
 */
#include "game/camera/CameraComponents.h"

#include <nlohmann/json.hpp>

#include "game/camera/CameraManager.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerCameraComponents(ComponentRegistry& r) {
    r.add<CameraManager>("CameraManager")
        .field("Offset", &CameraManager::Offset)
        .shown("CurrentCameraState", [](const CameraManager& c) {
            return c.CurrentCameraState ? nlohmann::json(c.CurrentCameraState->name()) : nlohmann::json(nullptr);
        });
}

}  // namespace sp::game
