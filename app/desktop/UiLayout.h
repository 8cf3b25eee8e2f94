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
/// world-space canvas is a screen element, placed by anchor and offset for the window's real
/// shape (Viewport::place); one as wide or as tall as the whole reference screen (a backdrop,
/// a tap-anywhere area) stretches to the window. A world-space element sits where its object
/// projects, plus its offset; it is skipped while its object is behind the camera. Drawing
/// order: world-space labels first (under the screen UI), then screen canvases by sortOrder;
/// scene order within each.
///
/// A world label that comes close to something the HUD draws (a text, a picture, a labelled
/// button, the gear) fades to kUnderHud, so it never reads as the HUD's caption.
class UiLayout {
public:
    struct Placed {
        const UiElement* element;
        glm::vec2 min, max;  ///< window points
        float scale;         ///< reference pixels → window points
        bool world;
        float opacity = 1.0f;  ///< applied to the element's own colours
    };

    /// How much of a world label shows where it comes near the HUD.
    static constexpr float kUnderHud = 0.2f;
    /// How close (reference pixels) counts as near: at most this, or half the HUD item's smaller side.
    static constexpr float kHudMargin = 24.0f;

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
    /// Where the front end's own gear goes when the screen shows no settings button: the top
    /// right corner of the window.
    static void fallbackGear(const Viewport& viewport, glm::vec2& min, glm::vec2& max);

private:
    void fadeWorldNearHud(const Viewport& viewport);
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
