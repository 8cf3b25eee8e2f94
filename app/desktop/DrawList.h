#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/MeshLibrary.h"

namespace sp {
class Engine;
class GameObject;
}

namespace sp::desktop {

/// One frame's worth of things to draw, batched by mesh so the renderer draws each mesh with
/// one instanced call per pass.
///
/// gather() walks the scene: every enabled Shape on an object active in the hierarchy, with the
/// object's world position, rotation and scale, then the shape's offset and size. Person shapes
/// become their posed pieces (PersonPose), capsules pick the mesh of their proportions, and each
/// playing ParticleEffect adds a burst of small cubes that fly out and shrink over its duration.
class DrawList {
public:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    /// In drawing order: shadow casters out of the camera's view (shadow pass only), casters in
    /// view, other opaque shapes, see-through ones. So each pass draws one contiguous range.
    struct Batch {
        std::vector<Instance> offscreenCasters, casters, opaque, transparent;
        std::size_t size() const { return offscreenCasters.size() + casters.size() + opaque.size() + transparent.size(); }
    };

    void clear();
    /// Replaces the contents with the scene's shapes at the engine's current time. With a
    /// view-projection given, shapes wholly outside it are left out (casters only cast).
    void gather(const Engine& engine, const glm::mat4* cullViewProjection = nullptr);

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
    void gatherObject(const GameObject& obj, int& personIndex);

    bool inView(const glm::mat4& transform) const;

    std::map<MeshKey, Batch> batches_;
    bool culling_ = false;
    glm::vec4 planes_[6];
    glm::vec3 casterMin_{1e30f}, casterMax_{-1e30f};
    double time_ = 0;
};

}  // namespace sp::desktop
