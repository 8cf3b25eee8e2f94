/*
 * Paints one frame of the game's UI into ImGui's background draw list, so it ends up behind every
 * ImGui window. The draw pass walks the laid-out elements in order, later ones covering earlier
 * ones, and hands texts to the text routine, images to IconPainter and buttons to the gear or the
 * plate code. The joystick and the fallback gear go on last. Font loading must have succeeded
 * first, because all text measuring goes through the font pointers it fills in.
 */
#include "app/desktop/HudRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>

#include "app/desktop/IconPainter.h"
#include "app/desktop/JoystickInput.h"
#include "app/desktop/UiLayout.h"
#include "app/desktop/Viewport.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace sp::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 rgba(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }
ImVec2 iv(glm::vec2 v) { return {v.x, v.y}; }

// Pairs of inclusive first and last code points, ended by a zero; a single sign such as 0x20AC is
// a pair with itself. The array is static because ImGui keeps the pointer until the atlas is
// built.
const ImWchar* glyphRanges() {
    // Latin with its accents, plus the few signs a price or a label may use.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
    return ranges;
}

}  // namespace

// Checks both files before touching the atlas, since ImGui asserts on a font file it cannot open
// instead of simply returning null. A false return always comes with `error` filled in.
bool HudRenderer::loadFonts(std::string& error) {
    for (const char* f : {kFontRegular, kFontBold}) {
        if (!std::filesystem::exists(f)) {
            error = std::string("font not found: ") + f + " (install fonts-dejavu-core)";
            return false;
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 2;
    panel_ = io.Fonts->AddFontFromFileTTF(kFontRegular, 20.0f, &cfg, glyphRanges());
    for (int i = 0; i < 3; ++i) bold_[i] = io.Fonts->AddFontFromFileTTF(kFontBold, boldSizes_[i], &cfg, glyphRanges());
    if (!panel_ || !bold_[0] || !bold_[1] || !bold_[2]) {
        error = "could not load the DejaVu fonts";
        return false;
    }
    // Windows that push no font of their own get the regular face, not the bold ones added after
    // it.
    io.FontDefault = panel_;
    return true;
}

// Relies on boldSizes_ being in ascending order: 19 px takes the 20 px font and 30 px the 40 px
// one. Anything above 80 px falls through to the largest, which is then scaled up.
ImFont* HudRenderer::boldFor(float pixels) const {
    for (int i = 0; i < 3; ++i)
        if (boldSizes_[i] >= pixels) return bold_[i];
    return bold_[2];
}

// Tests the same condition and the same rect that draw uses for the fallback gear, so the
// clickable area and the picture must be changed together. The edges count as inside.
bool HudRenderer::inGear(const UiLayout& layout, const Viewport& viewport, glm::vec2 p) {
    if (layout.settingsButton()) return false;
    glm::vec2 lo, hi;
    UiLayout::fallbackGear(viewport, lo, hi);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// `align` is 0 for left, 1 for centre and 2 for right. The block of lines is centred vertically on
// the rect and is not clipped to it, so a long text spills out equally above and below.
void HudRenderer::text(ImDrawList* dl, const std::string& s, glm::vec2 min, glm::vec2 max, float size,
                       const glm::vec4& color, int align, bool outline) const {
    if (s.empty() || size < 1.0f) return;
    ImFont* font = boldFor(size);
    // A rect narrower than one font size still wraps at that size, so a collapsed rect does not
    // break the text into slivers.
    const float width = std::max(max.x - min.x, size);
    // Break into lines: hard breaks, then wrapping at the rect's width.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* p = s.c_str();
    const char* end = p + s.size();
    while (p < end) {
        const char* nl = std::find(p, end, '\n');
        const char* q = p;
        while (q < nl) {
            // The first argument is a scale against the baked size, not a pixel size: text at 30
            // px uses the 40 px font, giving 0.75.
            const char* cut = font->CalcWordWrapPositionA(size / font->FontSize, q, nl, width);
            // Without this step the loop would never advance and would push lines forever.
            if (cut == q) cut = q + 1;  // a single glyph wider than the rect
            // Trailing spaces are left out of the line because they would count in its measured
            // width and shift centred and right-aligned text to the left.
            const char* trimmed = cut;
            while (trimmed > q && trimmed[-1] == ' ') --trimmed;
            lines.push_back({q, trimmed});
            q = cut;
            while (q < nl && *q == ' ') ++q;
        }
        // An empty line keeps its height: "a\n\nb" gives three lines. A newline at the very end
        // adds none, because the outer loop stops there.
        if (nl == p) lines.push_back({p, p});
        p = nl + 1;
    }
    const float lineHeight = size * 1.12f;
    // Top of the first line. Two lines at size 20 are 22.4 px each, so the block starts 22.4 px
    // above the rect's middle.
    float y = 0.5f * (min.y + max.y) - 0.5f * lineHeight * float(lines.size());
    // Shadow and outline alphas are multiplied by the text's own, so a fading label takes them
    // along instead of leaving a dark ghost.
    const ImU32 shadow = rgba({0.05f, 0.05f, 0.12f, 0.35f * color.a});
    // The outline is a darker shade of the text's own colour, so coloured labels keep their hue.
    const glm::vec4 dark = glm::vec4(glm::vec3(color) * 0.25f + glm::vec3(0.06f, 0.06f, 0.14f), (outline ? 0.8f : 0.65f) * color.a);
    const ImU32 edge = rgba(dark);
    const ImU32 ink = rgba(color);
    for (const auto& [a, b] : lines) {
        const float w = font->CalcTextSizeA(size, 1e9f, 0, a, b).x;
        float x = min.x;
        if (align == 1) x = 0.5f * (min.x + max.x - w);
        if (align == 2) x = max.x - w;
        // A dark outline all round and a drop shadow under it: light text must read on the
        // light floor as well as on the sky.
        const float off = std::max(1.0f, size * (outline ? 0.05f : 0.06f));
        dl->AddText(font, size, {x, y + off * 2.2f}, shadow, a, b);
        // Eight copies at 45 degree steps form the outline. They must come after the shadow and
        // before the ink, which covers their middle.
        for (int i = 0; i < 8; ++i) {
            const float ang = float(i) * kPi / 4.0f;
            dl->AddText(font, size, {x + std::cos(ang) * off, y + std::sin(ang) * off}, edge, a, b);
        }
        dl->AddText(font, size, {x, y}, ink, a, b);
        y += lineHeight;
    }
}

void HudRenderer::notice(const Viewport& viewport, const std::string& message) const {
    if (message.empty()) return;
    const float s = viewport.uiScale();
    // Under the money row, as wide as the portrait screen, in the middle of the window.
    const float half = 0.5f * UiElement::kReferenceWidth - 16.0f;
    const glm::vec2 min = viewport.place({0.5f, 0}, {-half, 96.0f});
    const glm::vec2 max = viewport.place({0.5f, 0}, {half, 156.0f});
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    dl->AddRectFilled(iv(min), iv(max), rgba({0.55f, 0.12f, 0.10f, 0.88f}), 12.0f * s);
    const glm::vec2 pad(12.0f * s, 4.0f * s);
    text(dl, message, min + pad, max - pad, 19.0f * s, {1, 1, 1, 1}, 1, false);
}

bool HudRenderer::isSettingsButton(const UiButton& b) { return b.gameObject()->name() == UiLayout::kSettingsButton; }

// Builds the gear from overlapping shapes: shadow, plate, eight teeth, a white body hiding the
// teeth's roots, then the hole. The radius is half the shorter side, so it stays round in any
// rect.
void HudRenderer::gear(ImDrawList* dl, glm::vec2 lo, glm::vec2 hi, bool hover) const {
    const glm::vec2 c = 0.5f * (lo + hi);
    const float r = 0.5f * std::min(hi.x - lo.x, hi.y - lo.y);
    dl->AddCircleFilled(iv(c + glm::vec2(0, r * 0.08f)), r, rgba({0.05f, 0.05f, 0.15f, 0.25f}), 40);
    dl->AddCircleFilled(iv(c), r, rgba(hover ? glm::vec4(0.30f, 0.36f, 0.52f, 0.92f) : glm::vec4(0.22f, 0.26f, 0.40f, 0.82f)), 40);
    const ImU32 white = rgba({1, 1, 1, 0.95f});
    const int teeth = 8;
    const float outer = r * 0.66f, inner = r * 0.50f;
    for (int i = 0; i < teeth; ++i) {
        const float a = 2 * kPi * float(i) / float(teeth);
        const glm::vec2 d(std::cos(a), std::sin(a)), t(-d.y, d.x);
        const float hw = r * 0.11f;
        // `d` points outward and `t` along the rim; the root is 1.2 times as wide as the tip,
        // which gives each tooth its taper.
        dl->AddQuadFilled(iv(c + d * inner - t * hw * 1.2f), iv(c + d * outer - t * hw),
                          iv(c + d * outer + t * hw), iv(c + d * inner + t * hw * 1.2f), white);
    }
    dl->AddCircleFilled(iv(c), inner, white, 32);
    // The hole is the plate's colour painted over the white body, so it must be opaque although
    // the plate itself is slightly transparent. Change both colours together.
    dl->AddCircleFilled(iv(c), r * 0.22f, rgba(hover ? glm::vec4(0.30f, 0.36f, 0.52f, 1) : glm::vec4(0.22f, 0.26f, 0.40f, 1)), 24);
}

namespace {
bool hovered(const UiLayout::Placed& e, glm::vec2 p) {
    return p.x >= e.min.x && p.x <= e.max.x && p.y >= e.min.y && p.y <= e.max.y;
}
}  // namespace

void HudRenderer::draw(const UiLayout& layout, const Viewport& viewport, const UiButton* pressed,
                       const JoystickInput& joystick, glm::vec2 mouse, bool gearHover) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const UiLayout::Placed& e : layout.elements()) {
        // White with the element's opacity, so multiplying by it scales only the alpha.
        const glm::vec4 fade(1, 1, 1, e.opacity);
        if (const auto* t = dynamic_cast<const UiText*>(e.element)) {
            text(dl, t->text, e.min, e.max, t->fontSize * e.scale, t->color * fade, t->align, e.world);
        } else if (const auto* im = dynamic_cast<const UiImage*>(e.element)) {
            IconPainter::draw(dl, im->sprite, e.min, e.max, im->color * fade, im->fill, boldFor((e.max.y - e.min.y) * 0.6f));
        } else if (const auto* b = dynamic_cast<const UiButton*>(e.element)) {
            // Comes before the empty-label test, so the settings button gets its gear even when it
            // has no label.
            if (isSettingsButton(*b)) {
                gear(dl, e.min, e.max, b == pressed || (gearHover && hovered(e, mouse)));
                continue;
            }
            if (b->label.empty()) continue;  // a bare hit area
            const bool down = b == pressed;
            const float h = e.max.y - e.min.y;
            const float round = std::min(h * 0.35f, 18.0f * e.scale);
            const float lip = std::max(2.0f, h * 0.08f);
            // A pressed face moves down by 0.7 of the lip, exactly onto the darker edge plate
            // below, so the raised rim disappears. At a height of 50 the lip is 4 px and the face
            // sinks 2.8 px.
            const glm::vec2 sink(0, down ? lip * 0.7f : 0.0f);
            const glm::vec4 face = b->interactable ? glm::vec4(0.32f, 0.78f, 0.38f, 1) : glm::vec4(0.62f, 0.64f, 0.66f, 1);
            const glm::vec4 edge = face * glm::vec4(0.68f, 0.68f, 0.68f, 1);
            dl->AddRectFilled(iv(e.min + glm::vec2(0, lip)), iv(e.max + glm::vec2(0, lip)), rgba({0.05f, 0.05f, 0.1f, 0.25f}), round);
            dl->AddRectFilled(iv(e.min + glm::vec2(0, lip * 0.7f)), iv(e.max + glm::vec2(0, lip * 0.7f)), rgba(edge), round);
            dl->AddRectFilled(iv(e.min + sink), iv(e.max + sink), rgba(down ? face * glm::vec4(0.9f, 0.9f, 0.9f, 1) : face), round);
            // One line that fits the plate: shrink the label rather than wrap it.
            float size = std::min(h * 0.46f, 30.0f * e.scale);
            const float room = (e.max.x - e.min.x) * 0.86f;
            const float wide = boldFor(size)->CalcTextSizeA(size, 1e9f, 0, b->label.c_str()).x;
            // Text width grows in proportion to size, so one multiplication is enough: on a 200 px
            // plate the room is 172 px, and a label 215 px wide at size 20 drops to 16. The 14%
            // left over keeps text(), which wraps at the full plate width, on one line.
            if (wide > room && wide > 0) size *= room / wide;
            text(dl, b->label, e.min + sink, e.max + sink, size, {1, 1, 1, 1}, 1, false);
        }
    }
    if (joystick.dragging()) {
        const float r = joystick.radius();
        dl->AddCircleFilled(iv(joystick.base()), r, rgba({0.10f, 0.12f, 0.22f, 0.28f}), 48);
        dl->AddCircle(iv(joystick.base()), r, rgba({1, 1, 1, 0.55f}), 48, std::max(2.0f, r * 0.05f));
        dl->AddCircleFilled(iv(joystick.knob() + glm::vec2(0, r * 0.06f)), r * 0.46f, rgba({0.05f, 0.05f, 0.1f, 0.25f}), 40);
        dl->AddCircleFilled(iv(joystick.knob()), r * 0.46f, rgba({0.97f, 0.97f, 1.0f, 0.88f}), 40);
    }
    // Must stay the same condition as in inGear, or a gear would be visible but not clickable, or
    // the reverse.
    if (!layout.settingsButton()) {
        glm::vec2 lo, hi;
        UiLayout::fallbackGear(viewport, lo, hi);
        gear(dl, lo, hi, gearHover && mouse.x >= lo.x && mouse.x <= hi.x && mouse.y >= lo.y && mouse.y <= hi.y);
    }
}

}  // namespace sp::desktop
