#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sp {
class Animator;
}

namespace sp::desktop {

/// A character drawn from primitives: legs, body, arms, head with hair and eyes, facing +z.
///
/// The figure fills the shape's box (`size`, centred on the shape's offset like every shape):
/// feet on the bottom face, top of the head on the top face. The shape's colour is the shirt;
/// trousers and hair are picked from small palettes by the shirt colour, so a crowd in the same
/// shirts still looks alike and different shirts look like different people.
///
/// Posed from the animator's bools: "Move" walks (bob, swinging legs and arms), "Carry" holds the
/// arms forward, "Sit" seats it (hips down, thighs forward), "Play" holds a fan of cards. The
/// animator's speed scales the walk cycle. No animator: standing still, breathing.
class PersonPose {
public:
    enum class Part { LegLeft, LegRight, Body, ArmLeft, ArmRight, Head, Hair, EyeLeft, EyeRight, Card };
    enum class Mesh { Box, Sphere, Capsule };

    struct Piece {
        Part part;
        Mesh mesh;
        glm::vec3 position;  ///< centre, in the shape's frame (relative to the box centre)
        glm::quat rotation;
        glm::vec3 size;
        glm::vec4 color;
    };

    struct State {
        bool move = false, carry = false, sit = false, play = false;
        float speed = 1.0f;
        static State of(const Animator* animator);
    };

    /// The pieces for a figure of `size` in `shirt` at game time `time`; `phase` (0..1) shifts
    /// the walk cycle so a crowd does not march in step.
    static std::vector<Piece> build(const glm::vec3& size, const glm::vec4& shirt, const State& state, double time,
                                    float phase = 0.0f);
};

}  // namespace sp::desktop
