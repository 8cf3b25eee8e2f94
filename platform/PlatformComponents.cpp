#include "platform/PlatformComponents.h"

#include "platform/Animator.h"
#include "platform/CameraView.h"
#include "platform/Collider.h"
#include "platform/ComponentRegistry.h"
#include "platform/Navigation.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/Shape.h"
#include "platform/Ui.h"

namespace sp {

void registerPlatformComponents(ComponentRegistry& r) {
    r.defineEnum<Ease>({"Default", "Linear", "OutFlash", "OutSine", "InOutSine", "OutBack"});
    r.defineEnum<Shape::Kind>({"Box", "Cylinder", "Sphere", "Capsule", "Quad", "Person"});

    r.add<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::isKinematic).field("constraints", &Rigidbody::constraints);
    r.add<BoxCollider>("BoxCollider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("size", &BoxCollider::size);
    r.add<CircleCollider>("CircleCollider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("radius", &CircleCollider::radius);
    r.add<NavSurface>("NavSurface")
        .field("size", &NavSurface::size)
        .field("center", &NavSurface::center)
        .field("obstacle", &NavSurface::obstacle);

    r.add<Animator>("Animator").field("speed", &Animator::speed);
    r.add<ParticleEffect>("ParticleEffect")
        .field("kind", &ParticleEffect::kind)
        .field("color", &ParticleEffect::color)
        .field("duration", &ParticleEffect::duration);
    r.add<Shape>("Shape")
        .field("kind", &Shape::kind)
        .field("color", &Shape::color)
        .field("size", &Shape::size)
        .field("offset", &Shape::offset)
        .field("castShadow", &Shape::castShadow);
    r.add<CameraView>("CameraView")
        .field("fieldOfView", &CameraView::fieldOfView)
        .field("nearClip", &CameraView::nearClip)
        .field("farClip", &CameraView::farClip)
        .field("background", &CameraView::background);

    r.add<UiCanvas>("UiCanvas").field("worldSpace", &UiCanvas::worldSpace).field("sortOrder", &UiCanvas::sortOrder);
    auto layout = [](auto b) {
        b.field("anchor", &UiElement::anchor).field("offset", &UiElement::offset).field("size", &UiElement::size);
        return b;
    };
    layout(r.add<UiText>("UiText"))
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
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
        .field("radius", &UiJoystick::radius);
}

}  // namespace sp
