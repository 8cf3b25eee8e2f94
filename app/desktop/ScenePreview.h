#pragma once
#include <glm/glm.hpp>

namespace sp {
class Engine;
}

namespace sp::desktop {

/// Walking around a scene that has no game in it (`--scene`), for level designers: the stick
/// walks every object tagged "Player" over the floor and turns it to face where it goes, and
/// sets its animator's "Move" while it walks. The camera stays where the scene put it.
///
/// It stands aside as soon as the scene holds any component that is not one of the engine's
/// own: then the game's own code moves the player.
class ScenePreview {
public:
    static constexpr float kWalkSpeed = 3.0f;  ///< metres per second at full stick

    /// Whether the preview walk applies to `engine`'s scene (decided once, after the load).
    static bool appliesTo(const Engine& engine);

    /// Moves the players by the stick (x right = world +x, y up = world +z) for `dt` seconds.
    static void walk(Engine& engine, glm::vec2 stick, double dt);
};

}  // namespace sp::desktop
