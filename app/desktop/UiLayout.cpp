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
    return l;
}

void UiLayout::walk(const GameObject& obj, bool world, int sortOrder, const Viewport& viewport,
                    const SceneCamera& camera) {
    if (!obj.activeInHierarchy()) return;
    if (const auto* canvas = obj.getComponent<UiCanvas>()) {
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
            const glm::vec2 reference =
                e->anchor * glm::vec2(UiElement::kReferenceWidth, UiElement::kReferenceHeight) + e->offset;
            centre = viewport.toWindow(reference);
        }
        const glm::vec2 half = e->size * scale * 0.5f;
        entries_.push_back({{e, centre - half, centre + half, scale, world}, sortOrder, entries_.size()});
    }
    for (const GameObject* child : obj.children()) walk(*child, world, sortOrder, viewport, camera);
}

UiButton* UiLayout::buttonAt(glm::vec2 p) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const auto* b = dynamic_cast<const UiButton*>(it->element);
        if (b && p.x >= it->min.x && p.x <= it->max.x && p.y >= it->min.y && p.y <= it->max.y)
            return const_cast<UiButton*>(b);
    }
    return nullptr;
}

}  // namespace sp::desktop
