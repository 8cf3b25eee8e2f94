/*
 * Lets a scene without game code be walked through: appliesTo() compares its component types with
 * those of a bare Engine, and walk() moves the tagged objects by the stick. Both visit the whole
 * object tree through forEachObject(), parents before children.
 */
#include "app/desktop/ScenePreview.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace sp::desktop {

namespace {

void forEachObject(const Engine& engine, const std::function<void(GameObject&)>& fn) {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        fn(o);
        for (GameObject* c : o.children()) visit(*c);
    };
    for (GameObject* root : engine.roots()) visit(*root);
}

}  // namespace

bool ScenePreview::appliesTo(const Engine& engine) {
    // The engine's own component types: what a fresh engine knows before any game registers.
    static const std::set<std::string> engineTypes = [] {
        Engine bare;
        const auto names = bare.registry().typeNames();
        return std::set<std::string>(names.begin(), names.end());
    }();
    // A scene with no objects leaves this true.
    bool pure = true;
    forEachObject(engine, [&](GameObject& o) {
        for (const auto& c : o.components())
            if (!engineTypes.count(c->typeName())) pure = false;
    });
    return pure;
}

void ScenePreview::walk(Engine& engine, glm::vec2 stick, double dt) {
    const bool moving = stick.x != 0 || stick.y != 0;
    forEachObject(engine, [&](GameObject& o) {
        if (!o.compareTag("Player") || !o.activeInHierarchy()) return;
        // Set before the early return, so letting go of the stick also ends the walking pose.
        if (auto* anim = o.getComponentInChildren<Animator>()) anim->setBool("Move", moving);
        if (!moving) return;
        const glm::vec3 dir(stick.x, 0, stick.y);
        o.setPosition(o.position() + dir * (kWalkSpeed * float(dt)));
        // The angle is measured from +z: stick (1, 0) gives a quarter turn to face +x, stick (0,
        // 1) gives none.
        o.setRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
    });
}

}  // namespace sp::desktop
