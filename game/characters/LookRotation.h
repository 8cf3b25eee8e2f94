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
    glm::vec3 r = glm::cross(up, f);
    // Straight along up: any right axis at a right angle to the direction will do.
    if (glm::dot(r, r) < 1e-12f)
        r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f), f);
    r = glm::normalize(r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

}  // namespace sp::game
