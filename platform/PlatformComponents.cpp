/*
 * Describes the platform's components to a ComponentRegistry: for each type it gives a scene name,
 * ties field names to member pointers and attaches the rules a value must meet. Simple ranges use
 * nonNegative, while rules that need more than one number are check callbacks that receive the
 * component and throw FieldError with the offending values. The collider callbacks also read the
 * owning game object, so they judge size and centre in world units rather than as written in the
 * scene. Both collider types and the layer list share one layer rule, and the UI elements share
 * one layout helper.
 */
#include "platform/PlatformComponents.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "platform/Animator.h"
#include "platform/CameraView.h"
#include "platform/Collider.h"
#include "platform/ComponentRegistry.h"
#include "platform/Navigation.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/SceneFile.h"
#include "platform/Shape.h"
#include "platform/Ui.h"

namespace sp {

namespace {

// Box2D aborts on shapes far beyond anything a level holds, so scene data stops there.
void checkColliderPlace(const Collider& c, glm::vec3 worldSize) {
    constexpr float limit = SceneFile::kMaxCoordinate;
    const GameObject& o = *c.gameObject();
    // The centre goes through the object's transform, so a small local centre still fails when the
    // object itself sits too far out. The caller passes worldSize already scaled.
    const glm::vec3 centre = o.transformPoint(c.center);
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that NaN, which fails every comparison, is rejected too; a
        // plain > would let it through. A value exactly at the limit passes, and abs covers sizes
        // made negative by a mirrored scale.
        if (!(std::abs(worldSize[i]) <= limit))
            throw FieldError(fmt::format("collider size ({:g}, {:g}, {:g}) in the world is beyond the limit of {:g} units",
                                         worldSize.x, worldSize.y, worldSize.z, limit));
        if (!(std::abs(centre[i]) <= limit))
            throw FieldError(fmt::format("collider centre ({:g}, {:g}, {:g}) in the world is beyond the level's limit of "
                                         "±{:g} units",
                                         centre.x, centre.y, centre.z, limit));
    }
}

void checkLayerNumber(int layer) {
    // With kMaxLayers at 16, layers 0 and 15 pass while -1 and 16 throw. PhysicsWorld::addShape
    // refuses the same out-of-range layers, but only by returning 0.
    if (layer < 0 || layer >= kMaxLayers)
        throw FieldError(fmt::format("layer {} is not a collision layer (0 to {})", layer, kMaxLayers - 1));
}

// Takes the Collider base, so the one function serves as the check for boxes and circles alike.
void checkLayer(const Collider& c) { checkLayerNumber(c.layer); }

}  // namespace

void registerPlatformComponents(ComponentRegistry& r) {
    r.defineEnum<Ease>({"Default", "Linear", "OutFlash", "OutSine", "InOutSine", "OutBack"});
    r.defineEnum<Shape::Kind>({"Box", "Cylinder", "Sphere", "Capsule", "Quad", "Person"});

    r.add<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::isKinematic).field("constraints", &Rigidbody::constraints);
    r.add<BoxCollider>("BoxCollider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("layer", &Collider::layer)
        .check(checkLayer)
        .field("size", &BoxCollider::size)
        .nonNegative()
        .check([](const BoxCollider& c) { checkColliderPlace(c, c.size * c.gameObject()->lossyScale()); });
    r.add<CircleCollider>("CircleCollider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("layer", &Collider::layer)
        .check(checkLayer)
        .field("radius", &CircleCollider::radius)
        .nonNegative()
        .check([](const CircleCollider& c) {
            const glm::vec3 s = c.gameObject()->lossyScale();
            // The simulation is flat in x and z, so the y scale is ignored and the larger of the
            // other two sets the diameter. Radius 0.5 under scale (2, 9, -3) gives 2 * 0.5 * 3 =
            // 3, repeated on all three axes to fit the shared check.
            checkColliderPlace(c, glm::vec3(2.0f * c.radius * std::max(std::abs(s.x), std::abs(s.z))));
        });
    r.add<CollisionLayers>("CollisionLayers").field("ignore", &CollisionLayers::ignore).check([](const CollisionLayers& c) {
        // The list is flat, two numbers to a pair: four entries make two pairs, three are refused,
        // and an empty list passes.
        if (c.ignore.size() % 2 != 0)
            throw FieldError(fmt::format("ignore holds {} layer numbers; it takes pairs", c.ignore.size()));
        for (int l : c.ignore) checkLayerNumber(l);
    });
    r.add<NavSurface>("NavSurface")
        .field("size", &NavSurface::size)
        .nonNegative()
        .field("center", &NavSurface::center)
        .field("obstacle", &NavSurface::obstacle);

    r.add<Animator>("Animator").field("speed", &Animator::speed).nonNegative();
    r.add<ParticleEffect>("ParticleEffect")
        .field("kind", &ParticleEffect::kind)
        .field("color", &ParticleEffect::color)
        .field("duration", &ParticleEffect::duration)
        .nonNegative();
    r.add<Shape>("Shape")
        .field("kind", &Shape::kind)
        .field("color", &Shape::color)
        .field("size", &Shape::size)
        .nonNegative()
        .field("offset", &Shape::offset)
        .field("castShadow", &Shape::castShadow);
    r.add<CameraView>("CameraView")
        .field("fieldOfView", &CameraView::fieldOfView)
        .field("nearClip", &CameraView::nearClip)
        .field("farClip", &CameraView::farClip)
        .field("background", &CameraView::background);

    r.add<UiCanvas>("UiCanvas").field("worldSpace", &UiCanvas::worldSpace).field("sortOrder", &UiCanvas::sortOrder);
    // Generic because each UI type has its own builder type; the builder is returned so the caller
    // can go on chaining that type's own fields.
    auto layout = [](auto b) {
        b.field("anchor", &UiElement::anchor)
            .field("offset", &UiElement::offset)
            .field("size", &UiElement::size)
            .nonNegative();
        return b;
    };
    layout(r.add<UiText>("UiText"))
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .nonNegative()
        .field("color", &UiText::color)
        .field("align", &UiText::align);
    layout(r.add<UiImage>("UiImage"))
        .field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("fill", &UiImage::fill);
    layout(r.add<UiButton>("UiButton")).field("interactable", &UiButton::interactable).field("label", &UiButton::label);
    layout(r.add<UiJoystick>("UiJoystick"))
        .field("snapX", &UiJoystick::snapX)
        .field("snapY", &UiJoystick::snapY)
        .field("radius", &UiJoystick::radius)
        .nonNegative();
}

}  // namespace sp
