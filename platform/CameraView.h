#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace sp {

/// The camera's lens: the front end looks from this object along its forward direction.
class CameraView : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200.0f;
    glm::vec4 background{0.55f, 0.75f, 0.95f, 1.0f};
};

}  // namespace sp
