#pragma once
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/MeshLibrary.h"

namespace sp {
class Engine;
class GameObject;
class Shape;
}

namespace sp::desktop {

struct SceneCamera;

/// One frame's worth of things to draw, batched by mesh so the renderer draws each mesh with
/// one instanced call per pass.
///
/// gather() walks the scene: every enabled Shape on an object active in the hierarchy, with the
/// object's world position, rotation and scale, then the shape's offset and size. Person shapes
/// become their posed pieces (PersonPose), capsules pick the mesh of their proportions, and each
/// playing ParticleEffect adds a burst of small cubes that fly out and shrink over its duration.
///
/// Nobody is hidden behind the store: a tall, still shape that stands between the camera and a
/// character's chest or head (a wall, a machine) is drawn see-through while it does, fading out
/// and back in over a fraction of a second; an upright box (a wall) keeps a solid foot, so the
/// store's outline stays on the floor. Still means not part of a character:
/// nothing on or under an object with a Person shape (what people carry). Tall means at least
/// a third of that character's height.
class DrawList {
public:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    /// In upload order, so that each pass draws one contiguous range of it:
    /// - lit first: `opaque` then `casters`, nearest first, so what they cover is never shaded;
    /// - shadows: `casters`, `shadowOnly` (casters out of view or drawn see-through), `backdropCasters`;
    /// - lit last: `backdropCasters` then `backdrop`, the large shapes (floors, walls) that are
    ///   behind most of the rest, each highest top first (the shop floor before the ground
    ///   under it);
    /// - see-through: `transparent`.
    struct Batch {
        std::vector<Instance> opaque, casters, shadowOnly, backdropCasters, backdrop, transparent;
        std::size_t size() const {
            return opaque.size() + casters.size() + shadowOnly.size() + backdropCasters.size() + backdrop.size() +
                   transparent.size();
        }
    };

    /// How much of a shape shows while it stands in front of someone.
    static constexpr float kSeeThrough = 0.2f;
    /// How much of an upright box stays solid at its foot while the rest is see-through (metres).
    static constexpr float kSolidFoot = 0.25f;
    /// Seconds from solid to see-through and back.
    static constexpr float kFadeTime = 0.2f;
    /// Shapes with a bounding radius over this many metres are backdrop.
    static constexpr float kBackdropRadius = 3.0f;

    void clear();
    /// Replaces the contents with the scene's shapes at the engine's current time. With a camera
    /// given, shapes wholly outside its view are left out (casters only cast), the rest are
    /// sorted nearest first, and shapes hiding characters from it are see-through.
    void gather(const Engine& engine, const SceneCamera* camera = nullptr);

    /// Adds one primitive: `transform` places the unit mesh (size already applied).
    void add(const MeshKey& key, const glm::mat4& transform, const glm::vec4& color, bool castShadow);

    const std::map<MeshKey, Batch>& batches() const { return batches_; }
    /// Every instance added, over all batches.
    std::size_t instanceCount() const;
    /// Bounds of all shadow casters (for fitting the shadow map); hasCasters() is false when there are none.
    glm::vec3 casterMin() const { return casterMin_; }
    glm::vec3 casterMax() const { return casterMax_; }
    bool hasCasters() const { return casterMin_.x <= casterMax_.x; }

private:
    // A shape that may stand in someone's way: drawn once the people are known.
    struct Candidate {
        const Shape* shape;
        MeshKey key;
        glm::mat4 transform;
        glm::vec4 color;
        bool castShadow;
    };
    // What of a character must stay in view: its feet and its up axis (feet to the top of the head).
    struct Body {
        glm::vec3 feet, up;
    };
    struct Fade {
        float alpha;
        unsigned seen;  // the gather that last drew it
    };

    void gatherObject(const GameObject& obj, int& personIndex, bool partOfCharacter);
    void addCandidates(float fadeStep);
    bool hides(const Candidate& c) const;
    void sortNearestFirst();

    bool inView(const glm::mat4& transform) const;
    void addSeeThrough(const MeshKey& key, const glm::mat4& transform, const glm::vec4& color, float alpha,
                       bool castShadow);
    void growCasterBounds(const glm::mat4& transform);

    std::map<MeshKey, Batch> batches_;
    bool culling_ = false;
    bool hasEye_ = false;
    glm::vec3 eye_{0.0f}, forward_{0.0f, 0.0f, 1.0f};
    glm::vec4 planes_[6];
    glm::vec3 casterMin_{1e30f}, casterMax_{-1e30f};
    double time_ = 0;
    std::vector<Candidate> candidates_;
    std::vector<Body> bodies_;
    std::unordered_map<const Shape*, Fade> fades_;
    unsigned gathers_ = 0;
};

}  // namespace sp::desktop
