#include "app/desktop/Viewport.h"

#include "platform/Ui.h"

namespace sp::desktop {

float Viewport::uiScale() const {
    const float s = window_.y / UiElement::kReferenceHeight;
    return s > 0 ? s : 1.0f;
}

glm::vec2 Viewport::uiOrigin() const {
    return {(window_.x - UiElement::kReferenceWidth * uiScale()) * 0.5f, 0.0f};
}

}  // namespace sp::desktop
