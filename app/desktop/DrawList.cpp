#include "app/desktop/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/PersonPose.h"
#include "app/desktop/SceneCamera.h"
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
    for (auto& [key, b] : batches_)
        for (auto* part : {&b.opaque, &b.casters, &b.shadowOnly, &b.backdropCasters, &b.backdrop, &b.transparent})
            part->clear();
    candidates_.clear();
    bodies_.clear();
    casterMin_ = glm::vec3(1e30f);
    casterMax_ = glm::vec3(-1e30f);
}

std::size_t DrawList::instanceCount() const {
    std::size_t n = 0;
    for (auto& [key, b] : batches_) n += b.size();
    return n;
}

namespace {

// The unit mesh's bounding sphere, placed.
float boundingRadius(const glm::mat4& t) {
    return 0.5f * std::sqrt(glm::dot(glm::vec3(t[0]), glm::vec3(t[0])) + glm::dot(glm::vec3(t[1]), glm::vec3(t[1])) +
                            glm::dot(glm::vec3(t[2]), glm::vec3(t[2])));
}

}  // namespace

bool DrawList::inView(const glm::mat4& t) const {
    if (!culling_) return true;
    const glm::vec3 c(t[3]);
    const float r = boundingRadius(t);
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
    const bool backdrop = boundingRadius(transform) > kBackdropRadius;
    if (!seen) b.shadowOnly.push_back({transform, color});
    else if (castShadow) (backdrop ? b.backdropCasters : b.casters).push_back({transform, color});
    else (backdrop ? b.backdrop : b.opaque).push_back({transform, color});
    if (castShadow) growCasterBounds(transform);
}

void DrawList::addSeeThrough(const MeshKey& key, const glm::mat4& transform, const glm::vec4& color, float alpha,
                             bool castShadow) {
    Batch& b = batches_[key];
    const glm::vec4 faded = color * glm::vec4(1, 1, 1, alpha);
    // An upright box (a wall) is cut down to a solid foot, so the store's outline stays on the
    // floor; what rises above it turns see-through and casts nothing while it is cut (its
    // shadow would fall on its own foot).
    const float height = glm::length(glm::vec3(transform[1]));
    if (key.kind == MeshKind::Box && height > 2.0f * kSolidFoot && transform[1].y > 0.99f * height) {
        const float foot = kSolidFoot / height;  // of the unit box
        add(key, glm::scale(glm::translate(transform, {0, 0.5f * foot - 0.5f, 0}), {1, foot, 1}), color, castShadow);
        b.transparent.push_back({glm::scale(glm::translate(transform, {0, 0.5f * foot, 0}), {1, 1 - foot, 1}), faded});
        return;
    }
    b.transparent.push_back({transform, faded});
    if (castShadow) {
        // Anything else keeps its shadow: only the eye sees through.
        b.shadowOnly.push_back({transform, color});
        growCasterBounds(transform);
    }
}

void DrawList::growCasterBounds(const glm::mat4& transform) {
    // The unit box's corners bound every mesh.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const glm::vec3 w = glm::vec3(transform * glm::vec4(c, 1.0f));
        casterMin_ = glm::min(casterMin_, w);
        casterMax_ = glm::max(casterMax_, w);
    }
}

bool DrawList::hides(const Candidate& c) const {
    const glm::mat4& t = c.transform;
    // Height of the placed unit box along world up.
    const float height = std::abs(t[0].y) + std::abs(t[1].y) + std::abs(t[2].y);
    const glm::vec3 centre(t[3]);
    const float radius = boundingRadius(t);
    bool haveInverse = false;
    glm::mat4 inv;
    for (const Body& body : bodies_) {
        const float tall = glm::length(body.up);
        if (height < tall / 3.0f) continue;
        // Cheap first: is the shape anywhere near the line of sight to the chest?
        const glm::vec3 chest = body.feet + body.up * 0.65f;
        const glm::vec3 sight = chest - eye_;
        const float along = glm::clamp(glm::dot(centre - eye_, sight) / glm::dot(sight, sight), 0.0f, 1.0f);
        const glm::vec3 gap = centre - (eye_ + sight * along);
        const float reach = radius + 0.5f * tall;
        if (glm::dot(gap, gap) > reach * reach) continue;
        if (!haveInverse) {
            inv = glm::inverse(t);
            haveInverse = true;
        }
        // Lines of sight to the chest and the head, against the unit box in its own frame. Legs
        // behind a counter are how a store looks; a body behind a wall is not.
        const glm::vec3 a = glm::vec3(inv * glm::vec4(eye_, 1.0f));
        for (const float up : {0.6f, 0.9f}) {
            const glm::vec3 d = glm::vec3(inv * glm::vec4(body.feet + body.up * up, 1.0f)) - a;
            float enter = 0.0f, leave = 1.0f;
            for (int i = 0; i < 3 && enter <= leave; ++i) {
                if (std::abs(d[i]) < 1e-9f) {
                    if (std::abs(a[i]) > 0.5f) enter = 2.0f;  // parallel and outside
                    continue;
                }
                float t0 = (-0.5f - a[i]) / d[i], t1 = (0.5f - a[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            if (enter <= leave && enter < 1.0f) return true;
        }
    }
    return false;
}

void DrawList::addCandidates(float step) {
    for (const Candidate& c : candidates_) {
        if (!inView(c.transform)) {
            add(c.key, c.transform, c.color, c.castShadow);  // its shadow may still show
            continue;
        }
        const float target = hasEye_ && hides(c) ? kSeeThrough : 1.0f;
        auto [it, fresh] = fades_.try_emplace(c.shape, Fade{target, gathers_});
        Fade& f = it->second;
        if (!fresh) f.alpha = target < f.alpha ? std::max(target, f.alpha - step) : std::min(target, f.alpha + step);
        f.seen = gathers_;
        if (f.alpha >= 0.999f) add(c.key, c.transform, c.color, c.castShadow);
        else addSeeThrough(c.key, c.transform, c.color, f.alpha, c.castShadow);
    }
    // Forget shapes that are gone (or out of view): they come back solid.
    for (auto it = fades_.begin(); it != fades_.end();) it = it->second.seen == gathers_ ? std::next(it) : fades_.erase(it);
}

void DrawList::sortNearestFirst() {
    const auto depth = [this](const Instance& i) { return glm::dot(glm::vec3(i.model[3]) - eye_, forward_); };
    // Large shapes all have their centre somewhere mid-scene; what decides which covers which is
    // height: the shop floor lies on the ground outside, and the walls stand on both. Highest
    // top first, so a pixel of the floor is not shaded once for the ground under it as well.
    const auto top = [](const Instance& i) {
        const glm::mat4& t = i.model;
        return t[3].y + 0.5f * (std::abs(t[0].y) + std::abs(t[1].y) + std::abs(t[2].y));
    };
    for (auto& [key, b] : batches_) {
        for (auto* part : {&b.opaque, &b.casters})
            std::sort(part->begin(), part->end(),
                      [&](const Instance& x, const Instance& y) { return depth(x) < depth(y); });
        for (auto* part : {&b.backdropCasters, &b.backdrop})
            std::stable_sort(part->begin(), part->end(),
                             [&](const Instance& x, const Instance& y) { return top(x) > top(y); });
    }
}

void DrawList::gather(const Engine& engine, const SceneCamera* camera) {
    clear();
    ++gathers_;
    culling_ = hasEye_ = camera != nullptr;
    if (camera) {
        // The clip-space planes, read off the matrix rows; normalised so distances are metres.
        const glm::mat4 m = glm::transpose(camera->viewProjection);
        const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (int i = 0; i < 6; ++i) planes_[i] = rows[i] / glm::length(glm::vec3(rows[i]));
        eye_ = camera->position;
        forward_ = camera->forward;
    }
    const double previous = time_;
    time_ = engine.clock().time;
    int personIndex = 0;
    for (const GameObject* root : engine.roots()) gatherObject(*root, personIndex, false);
    // How far a fade moves this frame; a long stall (or the first frame) doesn't leap.
    addCandidates(float(std::clamp(time_ - previous, 0.0, 0.1)) / kFadeTime);
    if (camera) sortNearestFirst();
}

void DrawList::gatherObject(const GameObject& obj, int& personIndex, bool partOfCharacter) {
    if (!obj.activeInHierarchy()) return;  // and so is everything under it
    if (!partOfCharacter) {
        // A character (a Person shape) and all it holds move: they never stand in anybody's way.
        for (const auto& c : obj.components())
            if (const auto* shape = dynamic_cast<const Shape*>(c.get()); shape && shape->kind == Shape::Kind::Person)
                partOfCharacter = true;
    }
    const glm::vec3 scale = obj.lossyScale();
    const glm::mat4 world = placement(obj.position(), obj.rotation(), scale);
    for (const auto& c : obj.components()) {
        if (const auto* shape = dynamic_cast<const Shape*>(c.get())) {
            if (!shape->isActiveAndEnabled()) continue;
            const glm::mat4 at = glm::translate(world, shape->offset);
            if (shape->kind == Shape::Kind::Person) {
                const PersonPose::State state = PersonPose::State::of(obj.getComponentInParent<Animator>());
                const float phase = hash01(unsigned(personIndex++), 7u);
                bodies_.push_back({glm::vec3(at * glm::vec4(0, -0.5f * shape->size.y, 0, 1)),
                                   glm::vec3(at * glm::vec4(0, shape->size.y, 0, 0))});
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
            const MeshKey key = keyFor(shape->kind, worldSize);
            const glm::mat4 m = glm::scale(at, shape->size);
            // Still, solid and not flat: it may stand between the camera and somebody.
            if (!partOfCharacter && shape->color.a >= 0.999f && shape->kind != Shape::Kind::Quad)
                candidates_.push_back({shape, key, m, shape->color, shape->castShadow});
            else
                add(key, m, shape->color, shape->castShadow);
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
    for (const GameObject* child : obj.children()) gatherObject(*child, personIndex, partOfCharacter);
}

}  // namespace sp::desktop
