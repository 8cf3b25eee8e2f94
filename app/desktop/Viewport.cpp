/*
 * Maps reference-screen positions to window points, with one scale for both axes so that shapes
 * keep their proportions.
 */
#include "app/desktop/Viewport.h"

#include <algorithm>

#include "platform/Ui.h"

namespace sp::desktop {

float Viewport::uiScale() const {
    const float s = std::min(window_.x / UiElement::kReferenceWidth, window_.y / UiElement::kReferenceHeight);
    // A window with a zero side would give scale 0, by which referenceSize() divides.
    return s > 0 ? s : 1.0f;
}

glm::vec2 Viewport::place(glm::vec2 anchor, glm::vec2 offset) const {
    const glm::vec2 reference(UiElement::kReferenceWidth, UiElement::kReferenceHeight);
    const glm::vec2 real = referenceSize();
    glm::vec2 at;
    // In a 1200 x 960 window, anchor x 0.1 gives 54, 0.5 gives 600 and 0.9 gives 1200 - 54 = 1146.
    for (int i = 0; i < 2; ++i) {
        if (anchor[i] < 1.0f / 3.0f) at[i] = anchor[i] * reference[i];                                // from the start
        else if (anchor[i] > 2.0f / 3.0f) at[i] = real[i] - (1.0f - anchor[i]) * reference[i];      // from the end
        else at[i] = 0.5f * real[i] + (anchor[i] - 0.5f) * reference[i];                           // from the middle
    }
    return (at + offset) * uiScale();
}

}  // namespace sp::desktop
