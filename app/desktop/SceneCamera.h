#pragma once
#include <optional>

#include <glm/glm.hpp>

namespace sp {
class Engine;
}

namespace sp::desktop {

class Viewport;

/// The view the scene is drawn from: the first active CameraView of the engine, looking along
/// its object's forward (+z) with its field of view. The world is left-handed (x right, y up,
/// z forward), so +x shows on the right of the screen when the camera looks along +z.
struct SceneCamera {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec4 background{0.55f, 0.75f, 0.95f, 1.0f};
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 200.0f;
    bool found = false;  ///< false: no active CameraView, a default view is used

    /// The camera for this frame, with the projection fitted to `viewport`'s aspect. With no
    /// active CameraView it looks down at the origin from above and behind.
    static SceneCamera fromEngine(const Engine& engine, const Viewport& viewport);
    /// A camera at `position` with rotation `rotation` (what fromEngine uses).
    static SceneCamera make(const glm::vec3& position, const glm::mat3& rotation, float fieldOfView,
                            float nearClip, float farClip, float aspect);

    /// Where `world` shows in window points; nullopt when it is behind the camera.
    std::optional<glm::vec2> project(const glm::vec3& world, const Viewport& viewport) const;
};

}  // namespace sp::desktop
