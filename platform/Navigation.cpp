#include "platform/Navigation.h"

#include "platform/Engine.h"

namespace sp {

void NavSurface::onEnable() {
    ++gameObject()->navWatchers_;
    engine().navigation().markDirty();
}
void NavSurface::onDisable() {
    --gameObject()->navWatchers_;
    engine().navigation().markDirty();
}

NavBox NavSurface::worldBox() const {
    const GameObject& o = *gameObject();
    NavBox box;
    box.center = o.transformPoint(center);
    box.halfExtents = glm::abs(size * o.lossyScale()) * 0.5f;
    box.yawDegrees = o.yawDegrees();
    return box;
}

bool Navigation::rebuild() {
    dirty_ = false;
    NavBuildInput in;
    in.settings = settings;
    for (NavSurface* s : engine_.findObjectsOfType<NavSurface>()) {
        if (!s->enabled()) continue;
        const NavBox box = s->worldBox();
        // Scaled to nothing (a bought station popping up starts at scale zero): not there yet.
        // The mesh would refuse a flat box, and then nobody could find a way anywhere.
        if (!(box.halfExtents.x > 0 && box.halfExtents.y > 0 && box.halfExtents.z > 0)) continue;
        (s->obstacle ? in.obstacles : in.walkable).push_back(box);
    }
    // Same bits, so the same mesh: a box that merely compares equal (0 and -0) is built anew.
    if (built_ && sameBits(in, *built_)) return mesh_ != nullptr;
    built_ = in;
    ++builds_;
    mesh_.reset();
    error_.clear();
    if (in.walkable.empty()) {
        error_ = "no walkable surface in the scene";
        return false;
    }
    mesh_ = NavMesh::build(in, error_, &buildCache_);
    return mesh_ != nullptr;
}

NavPath Navigation::calculatePath(const glm::vec3& from, const glm::vec3& to) {
    if (dirty_) rebuild();
    ++queries_;
    NavPath path = mesh_ ? mesh_->findPath(from, to) : NavPath{};
    if (path.corners.empty()) ++emptyPaths_;
    return path;
}

bool Navigation::nearestPoint(const glm::vec3& p, glm::vec3& out) {
    if (dirty_) rebuild();
    return mesh_ && mesh_->nearestPoint(p, out);
}

}  // namespace sp
