#pragma once
#include <glm/glm.hpp>

namespace sp::desktop {

/// How the UI's 540 x 960 reference screen meets the window.
///
/// The reference screen scales to fit the window (scale = the smaller of width / 540 and
/// height / 960), so a 540 x 960 window shows it one to one. The window's real shape then
/// decides where things go: in a wider window (landscape) or a taller one, the reference screen
/// is stretched to the window's shape, and an element keeps its distance to the edge of the
/// third of the screen its anchor lies in. What sits in the left third stays at the left edge,
/// the right third at the right edge, the middle third with the middle; the same for top and
/// bottom. So the money and the gear go to the corners of a landscape window, panels and the
/// joystick stay in the middle, and nothing pulls apart (a label at anchor 0.3 stays beside
/// the icon at 0.1). Window coordinates are SDL's window points with (0, 0) at the top left;
/// the drawable may have more pixels (high DPI).
class Viewport {
public:
    Viewport() = default;
    Viewport(glm::vec2 windowSize, glm::ivec2 drawableSize) : window_(windowSize), drawable_(drawableSize) {}

    glm::vec2 windowSize() const { return window_; }
    glm::ivec2 drawableSize() const { return drawable_; }
    float aspect() const { return window_.y > 0 ? window_.x / window_.y : 1.0f; }

    /// Reference pixels → window points.
    float uiScale() const;
    /// The window in reference pixels: 540 x 960, or wider or taller, never smaller.
    glm::vec2 referenceSize() const { return window_ / uiScale(); }
    /// The window point of a screen element at `anchor` (0..1 of the reference screen) plus
    /// `offset` reference pixels.
    glm::vec2 place(glm::vec2 anchor, glm::vec2 offset = glm::vec2(0.0f)) const;

private:
    glm::vec2 window_{540.0f, 960.0f};
    glm::ivec2 drawable_{540, 960};
};

}  // namespace sp::desktop
