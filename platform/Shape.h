#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace sp {

/// A primitive the front end draws at its object: kind, colour and size (before the object's
/// scale), offset from the object in its local frame.
class Shape : public Component {
public:
    /// Person: a character built from shapes (body, head, arms, legs), posed by the object's
    /// Animator ("Move" bobs, "Carry" holds the arms forward, "Sit" seats it, "Play" holds cards).
    enum class Kind { Box, Cylinder, Sphere, Capsule, Quad, Person };
    Kind kind = Kind::Box;
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    bool castShadow = true;
};

}  // namespace sp
