#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace sp {
class Engine;
class GameObject;
class UiButton;
class UiElement;
}

namespace sp::desktop {

struct SceneCamera;
class Viewport;

/// Where every visible UI element of the scene sits in the window this frame, in drawing order.
///
/// An element belongs to the nearest UiCanvas above it (or on its own object); one that has no
/// world-space canvas is a screen element, placed by anchor and offset on the reference screen.
/// A world-space element sits where its object projects, plus its offset; it is skipped while
/// its object is behind the camera. Drawing order: world-space labels first (under the screen
/// UI), then screen canvases by sortOrder; scene order within each.
class UiLayout {
public:
    struct Placed {
        const UiElement* element;
        glm::vec2 min, max;  ///< window points
        float scale;         ///< reference pixels → window points
        bool world;
    };

    /// Lays out `engine`'s visible elements for `viewport`, projecting world ones with `camera`.
    static UiLayout build(const Engine& engine, const Viewport& viewport, const SceneCamera& camera);

    const std::vector<Placed>& elements() const { return elements_; }

    /// The topmost visible button whose rect holds `point`, or nullptr. Buttons that ignore
    /// clicks (not interactable) are still found: they are UI, not floor.
    UiButton* buttonAt(glm::vec2 point) const;

    /// The scene's own settings button: the front end draws it as a gear and opens its settings
    /// panel with it. The game gives it no behaviour of its own.
    static constexpr const char* kSettingsButton = "BtnSettings";
    /// The visible settings button, or nullptr when the screen shows none.
    UiButton* settingsButton() const { return settings_; }

private:
    void walk(const GameObject& obj, bool world, int sortOrder, const Viewport& viewport, const SceneCamera& camera);

    struct Entry {
        Placed placed;
        int sortOrder;
        std::size_t sequence;
    };
    std::vector<Entry> entries_;
    std::vector<Placed> elements_;
    UiButton* settings_ = nullptr;
};

}  // namespace sp::desktop
