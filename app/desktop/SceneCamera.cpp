/*
 * Builds the left-handed matrices for drawing and maps world points to window points. fromEngine()
 * takes its values from a CameraView or falls back to fixed ones; both ways go through make(), so
 * its limits on clip planes, angle and aspect hold for either.
 */
#include "app/desktop/SceneCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/desktop/Viewport.h"
#include "platform/CameraView.h"
#include "platform/Engine.h"

namespace sp::desktop {

SceneCamera SceneCamera::make(const glm::vec3& position, const glm::mat3& rotation, float fieldOfView,
                              float nearClip, float farClip, float aspect) {
    SceneCamera c;
    c.position = position;
    c.forward = glm::normalize(rotation * glm::vec3(0, 0, 1));
    const glm::vec3 up = glm::normalize(rotation * glm::vec3(0, 1, 0));
    c.fieldOfView = fieldOfView;
    // A perspective needs 0 < near < far: a near of 0 becomes 0.01, and near 0.3 with far 0.2
    // gives a far of 1.3.
    c.nearClip = nearClip > 0 ? nearClip : 0.01f;
    c.farClip = farClip > c.nearClip ? farClip : c.nearClip + 1.0f;
    c.view = glm::lookAtLH(position, position + c.forward, up);
    c.projection = glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f)),
                                         aspect > 0 ? aspect : 1.0f, c.nearClip, c.farClip);
    c.viewProjection = c.projection * c.view;
    return c;
}

SceneCamera SceneCamera::fromEngine(const Engine& engine, const Viewport& viewport) {
    if (const CameraView* cv = engine.findObjectOfType<CameraView>()) {
        const GameObject* o = cv->gameObject();
        SceneCamera c = make(o->position(), glm::mat3_cast(o->rotation()), cv->fieldOfView, cv->nearClip,
                             cv->farClip, viewport.aspect());
        c.background = cv->background;
        c.found = true;
        return c;
    }
    // Nothing to look through yet (an empty boot scene): a plain overview keeps the screen sane.
    const glm::quat down = glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
    return make({0, 10, -8}, glm::mat3_cast(down), 60.0f, 0.3f, 200.0f, viewport.aspect());
}

std::optional<glm::vec2> SceneCamera::project(const glm::vec3& world, const Viewport& viewport) const {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Here w is the distance along the view direction. At zero the division fails, and below it a
    // point behind the camera would show up mirrored.
    if (clip.w <= 1e-5f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 size = viewport.windowSize();
    // Window y runs downwards, so ndc (0, 1) lands at the top middle, (width / 2, 0).
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y);
}

}  // namespace sp::desktop
