#pragma once
#include <glm/glm.hpp>

namespace sp::desktop {

/// Where the 540 x 960 reference screen of the UI sits in the window.
///
/// The UI scales with the window height (scale = height / 960) and stays centred horizontally,
/// so a landscape window shows the portrait layout in its middle. Window coordinates are SDL's
/// window points with (0, 0) at the top left; the drawable may have more pixels (high DPI).
class Viewport {
public:
    Viewport() = default;
    Viewport(glm::vec2 windowSize, glm::ivec2 drawableSize) : window_(windowSize), drawable_(drawableSize) {}

    glm::vec2 windowSize() const { return window_; }
    glm::ivec2 drawableSize() const { return drawable_; }
    float aspect() const { return window_.y > 0 ? window_.x / window_.y : 1.0f; }

    /// Reference pixels → window points.
    float uiScale() const;
    /// Top-left corner of the reference screen in window points.
    glm::vec2 uiOrigin() const;
    glm::vec2 toWindow(glm::vec2 reference) const { return uiOrigin() + reference * uiScale(); }
    glm::vec2 toReference(glm::vec2 window) const { return (window - uiOrigin()) / uiScale(); }

private:
    glm::vec2 window_{540.0f, 960.0f};
    glm::ivec2 drawable_{540, 960};
};

}  // namespace sp::desktop
