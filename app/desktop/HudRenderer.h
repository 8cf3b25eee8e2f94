#pragma once
#include <string>

#include <glm/glm.hpp>

struct ImDrawList;
struct ImFont;

namespace sp {
class UiButton;
}

namespace sp::desktop {

class JoystickInput;
class UiLayout;
class Viewport;

/// Draws the scene's UI with Dear ImGui, behind any ImGui window: texts, images (as icons),
/// buttons, world-space labels, the floating joystick while it is held, and the settings gear.
///
/// Texts use DejaVu Sans Bold at the element's font size (scaled with the window), aligned in
/// the element's rect, wrapped at its width, over a soft shadow so they read on any floor.
/// A button with a label is drawn as a button plate; a button without one is an invisible hit
/// area (its children draw its look). The scene's settings button (UiLayout::settingsButton) is
/// drawn as the gear and opens the settings panel; a scene without one shown gets a gear of our
/// own in the top-right corner. Needs a current ImGui context; loadFonts() before the first frame.
class HudRenderer {
public:
    /// Adds the HUD fonts to the ImGui atlas. False (with `error`) when a font file is missing.
    bool loadFonts(std::string& error);

    /// Draws one frame's UI. `pressed` is the button held down (drawn pressed), or nullptr;
    /// `mouse` is the pointer, for hover looks (`hover` false while the UI takes no pointer).
    void draw(const UiLayout& layout, const Viewport& viewport, const UiButton* pressed, const JoystickInput& joystick,
              glm::vec2 mouse, bool hover);

    /// A warning strip across the top of the window, under the money row, portrait-wide (the save
    /// refused a flush). Drawn over the scene's UI; it takes no pointer.
    void notice(const Viewport& viewport, const std::string& message) const;

    /// Whether `point` is on our own gear (shown only when the scene has no settings button),
    /// which sits at UiLayout::fallbackGear.
    static bool inGear(const UiLayout& layout, const Viewport& viewport, glm::vec2 point);
    static bool isSettingsButton(const UiButton& button);

    /// The regular font for ImGui windows (the settings panel).
    ImFont* panelFont() const { return panel_; }

#ifdef __EMSCRIPTEN__
    // The web build packs the fonts (cut down to the glyphs the HUD uses) with the levels.
    static constexpr const char* kFontRegular = "/fonts/DejaVuSans.ttf";
    static constexpr const char* kFontBold = "/fonts/DejaVuSans-Bold.ttf";
#else
    static constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#endif

private:
    ImFont* boldFor(float pixels) const;
    void text(ImDrawList* dl, const std::string& s, glm::vec2 min, glm::vec2 max, float size, const glm::vec4& color,
              int align, bool outline) const;
    void gear(ImDrawList* dl, glm::vec2 min, glm::vec2 max, bool hover) const;

    // Bold baked at a few sizes: each text picks the smallest that is not smaller than it, so
    // glyphs are only ever scaled down (crisp) and never blown up (blurry).
    ImFont* bold_[3] = {nullptr, nullptr, nullptr};
    float boldSizes_[3] = {20.0f, 40.0f, 80.0f};
    ImFont* panel_ = nullptr;
};

}  // namespace sp::desktop
