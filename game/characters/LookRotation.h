#pragma once
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sp::game {

/// The rotation whose forward (+z) points along `direction`, with `up` as near to its up as it can
/// be. A zero direction gives no rotation.
inline glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f)) {
    const float len2 = glm::dot(direction, direction);
    if (len2 < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = direction / std::sqrt(len2);
    if (f.y == 0.0f && up == glm::vec3(0.0f, 1.0f, 0.0f)) {
        // Along the floor, the common case (every walking step): a turn about up by the angle a
        // whose cosine is f.z and sine f.x. The larger of cos(a/2) and sin(a/2) comes from its
        // square root, the other from sin a = 2 sin(a/2) cos(a/2), so no half is lost near a
        // turn of nothing or of half a circle.
        if (f.z >= 0.0f) {
            const float c = std::sqrt(0.5f * (1.0f + f.z));
            return glm::quat(c, 0.0f, f.x / (2.0f * c), 0.0f);
        }
        const float s = std::copysign(std::sqrt(0.5f * (1.0f - f.z)), f.x);
        return glm::quat(f.x / (2.0f * s), 0.0f, s, 0.0f);
    }
    glm::vec3 r = glm::cross(up, f);
    // Straight along up: any right axis at a right angle to the direction will do.
    if (glm::dot(r, r) < 1e-12f)
        r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f), f);
    r = glm::normalize(r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

/// Whether rotation `q` already looks along the unit floor direction `dir` (upright, within
/// about 0.1 degree): a turn toward it would change nothing that shows.
inline bool facesAlong(const glm::quat& q, const glm::vec3& dir) {
    // The rotated +z axis, without rotating a vector.
    const glm::vec3 f(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    return glm::dot(f, dir) > 1.0f - 1e-6f;
}

}  // namespace sp::game
