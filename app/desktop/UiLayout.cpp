/*
 * Turns the scene's UI elements into window rectangles, used for drawing and for finding the
 * button under a point. build() walks the object tree into entries, sorts them, copies them out in
 * drawing order while picking the settings button, and fades world labels last. The fade needs
 * that order, since it reads the finished list and whether a settings button was found. The result
 * keeps plain pointers into the scene, so it must not be used after those objects are gone.
 */
#include "app/desktop/UiLayout.h"

#include <algorithm>

#include "app/desktop/SceneCamera.h"
#include "app/desktop/Viewport.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace sp::desktop {

UiLayout UiLayout::build(const Engine& engine, const Viewport& viewport, const SceneCamera& camera) {
    UiLayout l;
    for (const GameObject* root : engine.roots()) l.walk(*root, false, 0, viewport, camera);
    std::stable_sort(l.entries_.begin(), l.entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.placed.world != b.placed.world) return a.placed.world;
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.sequence < b.sequence;
    });
    l.elements_.reserve(l.entries_.size());
    for (const Entry& e : l.entries_) {
        l.elements_.push_back(e.placed);
        if (auto* b = dynamic_cast<const UiButton*>(e.placed.element);
            b && !l.settings_ && b->gameObject()->name() == kSettingsButton)
            l.settings_ = const_cast<UiButton*>(b);
    }
    l.entries_.clear();
    l.fadeWorldNearHud(viewport);
    return l;
}

void UiLayout::fallbackGear(const Viewport& viewport, glm::vec2& min, glm::vec2& max) {
    constexpr float kSize = 44.0f, kMargin = 14.0f;  // reference pixels
    // The centre lies 14 + 44 / 2 = 36 reference pixels in from both edges: in a 540 x 960 window
    // the rect runs from (482, 14) to (526, 58).
    const glm::vec2 centre = viewport.place({1, 0}, {-(kMargin + kSize / 2), kMargin + kSize / 2});
    const glm::vec2 half(kSize / 2 * viewport.uiScale());
    min = centre - half;
    max = centre + half;
}

namespace {

// Whether the HUD draws anything for this screen element (bare buttons are hit areas only).
bool drawn(const UiElement& e) {
    if (const auto* t = dynamic_cast<const UiText*>(&e)) return !t->text.empty();
    if (dynamic_cast<const UiImage*>(&e)) return true;
    if (const auto* b = dynamic_cast<const UiButton*>(&e))
        return !b->label.empty() || b->gameObject()->name() == UiLayout::kSettingsButton;
    return false;
}

}  // namespace

void UiLayout::fadeWorldNearHud(const Viewport& viewport) {
    struct Rect {
        glm::vec2 min, max;
    };
    std::vector<Rect> hud;
    const auto addHud = [&](glm::vec2 min, glm::vec2 max) {
        // The cap keeps small items from claiming much room around them: at scale 1 a 44 x 44 gear
        // gets min(24, 22) = 22, a 100 x 100 picture the full 24.
        const float margin = std::min(kHudMargin * viewport.uiScale(), 0.5f * std::min(max.x - min.x, max.y - min.y));
        hud.push_back({min - margin, max + margin});
    };
    for (const Placed& p : elements_)
        if (!p.world && drawn(*p.element)) addHud(p.min, p.max);
    if (!settings_) {
        glm::vec2 lo, hi;
        fallbackGear(viewport, lo, hi);
        addHud(lo, hi);
    }
    for (Placed& p : elements_) {
        if (!p.world) continue;
        for (const Rect& r : hud)
            if (p.min.x < r.max.x && p.max.x > r.min.x && p.min.y < r.max.y && p.max.y > r.min.y) {
                p.opacity = kUnderHud;
                break;
            }
    }
}

void UiLayout::walk(const GameObject& obj, bool world, int sortOrder, const Viewport& viewport,
                    const SceneCamera& camera) {
    // An inactive object ends the walk here, so nothing below it is laid out either.
    if (!obj.activeInHierarchy()) return;
    if (const auto* canvas = obj.getComponent<UiCanvas>()) {
        // Both are by-value parameters, so the canvas governs this object and its subtree but not
        // its siblings.
        world = canvas->worldSpace;
        sortOrder = canvas->sortOrder;
    }
    const float scale = viewport.uiScale();
    for (const auto& c : obj.components()) {
        const auto* e = dynamic_cast<const UiElement*>(c.get());
        if (!e || !e->visible()) continue;
        glm::vec2 centre;
        if (world) {
            const auto at = camera.project(obj.position(), viewport);
            if (!at) continue;
            centre = *at + e->offset * scale;
        } else {
            centre = viewport.place(e->anchor, e->offset);
        }
        glm::vec2 size = e->size;
        if (!world) {
            // As big as the whole reference screen: as big as the whole window.
            const glm::vec2 reference(UiElement::kReferenceWidth, UiElement::kReferenceHeight);
            // Each axis stretches on its own: in a 1200 x 960 window (scale 1) the stretch is
            // (660, 0), so a 540 x 100 bar becomes 1200 x 100.
            const glm::vec2 stretch = viewport.referenceSize() - reference;
            for (int i = 0; i < 2; ++i)
                if (size[i] >= reference[i]) size[i] += stretch[i];
        }
        const glm::vec2 half = size * scale * 0.5f;
        entries_.push_back({{e, centre - half, centre + half, scale, world}, sortOrder, entries_.size()});
    }
    for (const GameObject* child : obj.children()) walk(*child, world, sortOrder, viewport, camera);
}

UiButton* UiLayout::buttonAt(glm::vec2 p) const {
    // Goes backwards through the drawing order, so where buttons overlap the one drawn last is
    // found.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const auto* b = dynamic_cast<const UiButton*>(it->element);
        if (b && p.x >= it->min.x && p.x <= it->max.x && p.y >= it->min.y && p.y <= it->max.y)
            return const_cast<UiButton*>(b);
    }
    return nullptr;
}

}  // namespace sp::desktop
