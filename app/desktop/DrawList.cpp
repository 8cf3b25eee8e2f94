#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/PersonPose.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Shape.h"

namespace sp::desktop {

namespace {

constexpr int kBurstPieces = 26;

glm::mat4 placement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

// Repeatable per-piece randomness for bursts, so screenshots of the same run match.
float hash01(unsigned i, unsigned salt) {
    unsigned h = i * 747796405u + salt * 2891336453u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    return float(h & 0xffffu) / 65535.0f;
}

MeshKey keyFor(Shape::Kind kind, const glm::vec3& worldSize) {
    switch (kind) {
        case Shape::Kind::Cylinder: return MeshKey::round(MeshKind::Cylinder, std::max(worldSize.x, worldSize.z));
        case Shape::Kind::Sphere:
            return MeshKey::round(MeshKind::Sphere, std::max({worldSize.x, worldSize.y, worldSize.z}));
        case Shape::Kind::Quad: return {MeshKind::Quad, 0};
        case Shape::Kind::Capsule: return MeshKey::capsule(worldSize.y, 0.5f * (worldSize.x + worldSize.z));
        default: return {MeshKind::Box, 0};
    }
}

}  // namespace

void DrawList::clear() {
    // Keep the vectors' storage: the same scene fills them again next frame.
    for (auto& [key, b] : batches_) {
        b.offscreenCasters.clear();
        b.casters.clear();
        b.opaque.clear();
        b.transparent.clear();
    }
    casterMin_ = glm::vec3(1e30f);
    casterMax_ = glm::vec3(-1e30f);
}

std::size_t DrawList::instanceCount() const {
    std::size_t n = 0;
    for (auto& [key, b] : batches_) n += b.size();
    return n;
}

bool DrawList::inView(const glm::mat4& t) const {
    if (!culling_) return true;
    // The unit mesh's bounding sphere, placed.
    const glm::vec3 c(t[3]);
    const float r = 0.5f * std::sqrt(glm::dot(glm::vec3(t[0]), glm::vec3(t[0])) + glm::dot(glm::vec3(t[1]), glm::vec3(t[1])) +
                                     glm::dot(glm::vec3(t[2]), glm::vec3(t[2])));
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void DrawList::add(const MeshKey& key, const glm::mat4& transform, const glm::vec4& color, bool castShadow) {
    const bool opaque = color.a >= 0.999f;
    const bool seen = inView(transform);
    if (!seen && !(opaque && castShadow)) return;
    Batch& b = batches_[key];
    if (!opaque) {
        b.transparent.push_back({transform, color});
        return;
    }
    if (castShadow) (seen ? b.casters : b.offscreenCasters).push_back({transform, color});
    else b.opaque.push_back({transform, color});
    if (castShadow) {
        // The unit box's corners bound every mesh.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            const glm::vec3 w = glm::vec3(transform * glm::vec4(c, 1.0f));
            casterMin_ = glm::min(casterMin_, w);
            casterMax_ = glm::max(casterMax_, w);
        }
    }
}

void DrawList::gather(const Engine& engine, const glm::mat4* cull) {
    clear();
    culling_ = cull != nullptr;
    if (cull) {
        // The clip-space planes, read off the matrix rows; normalised so distances are metres.
        const glm::mat4 m = glm::transpose(*cull);
        const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (int i = 0; i < 6; ++i) planes_[i] = rows[i] / glm::length(glm::vec3(rows[i]));
    }
    time_ = engine.clock().time;
    int personIndex = 0;
    for (const GameObject* root : engine.roots()) gatherObject(*root, personIndex);
}

void DrawList::gatherObject(const GameObject& obj, int& personIndex) {
    if (!obj.activeInHierarchy()) return;  // and so is everything under it
    const glm::vec3 scale = obj.lossyScale();
    const glm::mat4 world = placement(obj.position(), obj.rotation(), scale);
    for (const auto& c : obj.components()) {
        if (const auto* shape = dynamic_cast<const Shape*>(c.get())) {
            if (!shape->isActiveAndEnabled()) continue;
            const glm::mat4 at = glm::translate(world, shape->offset);
            if (shape->kind == Shape::Kind::Person) {
                const PersonPose::State state = PersonPose::State::of(obj.getComponentInParent<Animator>());
                const float phase = hash01(unsigned(personIndex++), 7u);
                for (const PersonPose::Piece& p : PersonPose::build(shape->size, shape->color, state, time_, phase)) {
                    const glm::mat4 m = glm::scale(glm::translate(at, p.position) * glm::mat4_cast(p.rotation), p.size);
                    const glm::vec3 worldSize = p.size * scale;
                    MeshKey key{MeshKind::Box, 0};
                    if (p.mesh == PersonPose::Mesh::Sphere) key = keyFor(Shape::Kind::Sphere, worldSize);
                    if (p.mesh == PersonPose::Mesh::Capsule) key = keyFor(Shape::Kind::Capsule, worldSize);
                    add(key, m, p.color, shape->castShadow);
                }
                continue;
            }
            const glm::vec3 worldSize = shape->size * scale;
            add(keyFor(shape->kind, worldSize), glm::scale(at, shape->size), shape->color, shape->castShadow);
        } else if (const auto* fx = dynamic_cast<const ParticleEffect*>(c.get())) {
            if (!fx->isActiveAndEnabled() || !fx->isPlaying()) continue;
            const float t = float(fx->age() / std::max(fx->duration, 1e-3f));  // 0..1 through the burst
            const glm::vec3 origin = obj.position();
            const float reach = 1.4f * std::max(1.0f, 0.5f * (scale.x + scale.z));
            for (unsigned i = 0; i < kBurstPieces; ++i) {
                const float yaw = hash01(i, unsigned(fx->playCount())) * 6.2831853f;
                const float lift = 0.5f + hash01(i, 91u);
                const float out = reach * (0.5f + 0.5f * hash01(i, 37u));
                // Out and up fast, then gravity pulls the pieces down again.
                const glm::vec3 p = origin + glm::vec3(std::cos(yaw) * out * t, (lift * 2.6f * t - 2.2f * t * t) * reach,
                                                       std::sin(yaw) * out * t);
                const float s = 0.12f * (1.0f - t) * (0.6f + 0.8f * hash01(i, 5u));
                if (s <= 0.005f) continue;
                const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), yaw + t * 6.0f,
                                                           glm::vec3(0.3f, 1.0f, 0.2f)),
                                               glm::vec3(s));
                glm::vec4 col = fx->color;
                col.a = 1.0f;  // pieces are solid; they fade by shrinking
                add({MeshKind::Box, 0}, m, col, false);
            }
        }
    }
    for (const GameObject* child : obj.children()) gatherObject(*child, personIndex);
}

}  // namespace sp::desktop
