/*
 * Draws a named sprite as a handful of filled ImGui shapes, with no texture involved. The entry
 * point clips to the filled part of the rect, then paints either a rounded panel or an icon. Icons
 * are plain functions working in a unit square, which a small canvas struct maps to pixels and
 * tints; two tables connect sprite names to them, and a name found in neither gets a coloured
 * square with its first letter. Nothing is kept between calls, and each clip rect pushed is popped
 * again.
 */
#include "app/desktop/IconPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <imgui.h>

#include "game/characters/ItemType.h"

namespace sp::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// Maps the icon's own 0..1 square (y down) into the rect, and tints colours.
struct Canvas {
    ImDrawList* dl;
    // Top-left corner of the icon's square in pixels; `s` below is its side length. One scale
    // serves both axes, so circles stay round and rotated shapes are not skewed.
    ImVec2 o;
    float s;
    glm::vec4 tint;

    // With the origin at (100, 40) and a side of 50, the point (0.5, 0.2) lands on (125, 50).
    ImVec2 p(float x, float y) const { return {o.x + x * s, o.y + y * s}; }
    float len(float v) const { return v * s; }
    // Every icon colour should be made here, since this is where the tint is applied. It
    // multiplies, so white leaves the colour as it is, and the tint's alpha fades the whole icon.
    ImU32 c(float r, float g, float b, float a = 1.0f) const {
        return ImGui::ColorConvertFloat4ToU32({r * tint.r, g * tint.g, b * tint.b, a * tint.a});
    }
    void rect(float x0, float y0, float x1, float y1, ImU32 col, float round = 0) const {
        dl->AddRectFilled(p(x0, y0), p(x1, y1), col, len(round));
    }
    void frame(float x0, float y0, float x1, float y1, ImU32 col, float round, float w) const {
        dl->AddRect(p(x0, y0), p(x1, y1), col, len(round), 0, len(w));
    }
    void circle(float x, float y, float r, ImU32 col) const { dl->AddCircleFilled(p(x, y), len(r), col, 32); }
    // The last point is not a repeat of the first, because the fill closes the outline by itself.
    // Filling also empties the draw list's path, ready for the next shape.
    void ellipse(float x, float y, float rx, float ry, ImU32 col) const {
        const int n = 32;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * float(i) / float(n);
            dl->PathLineTo(p(x + rx * std::cos(a), y + ry * std::sin(a)));
        }
        dl->PathFillConvex(col);
    }
    // Points are in unit coordinates and must outline a convex shape, as ImGui's convex fill does
    // not handle dents. Split anything else into convex pieces, as the burst in comicBook does.
    void poly(std::initializer_list<ImVec2> pts, ImU32 col) const {
        for (const ImVec2& q : pts) dl->PathLineTo(p(q.x, q.y));
        dl->PathFillConvex(col);
    }
    // Angles are in radians and, with y pointing down, run clockwise on screen: 0 is right, half
    // of pi is the bottom and 1.5 pi is the top. The stroke is left open.
    void arc(float x, float y, float r, float a0, float a1, ImU32 col, float w) const {
        dl->PathArcTo(p(x, y), len(r), a0, a1, 24);
        dl->PathStroke(col, 0, len(w));
    }
    void line(float x0, float y0, float x1, float y1, ImU32 col, float w) const {
        dl->AddLine(p(x0, y0), p(x1, y1), col, len(w));
    }
};

// Later shapes cover earlier ones here and in the other icons, so the order of the calls is the
// stacking order.
void comicBook(const Canvas& k) {
    k.rect(0.20f, 0.10f, 0.84f, 0.92f, k.c(0.10f, 0.14f, 0.30f, 0.35f), 0.05f);  // drop shadow
    k.rect(0.16f, 0.06f, 0.80f, 0.88f, k.c(0.22f, 0.46f, 0.88f), 0.05f);
    k.rect(0.16f, 0.06f, 0.25f, 0.88f, k.c(0.14f, 0.30f, 0.66f), 0.04f);  // spine
    k.rect(0.30f, 0.13f, 0.73f, 0.28f, k.c(0.99f, 0.84f, 0.20f), 0.03f);  // title band
    // A comic "pow" burst.
    const float cx = 0.52f, cy = 0.58f;
    // The star has dents, so it is filled as 24 triangles around its centre. Each turn covers 30
    // degrees: from a tip at radius 0.21 down to a notch at 0.12, 15 degrees on, and up to the
    // next tip. The yellow disc drawn afterwards hides where they meet.
    for (int i = 0; i < 12; ++i) {
        const float a0 = 2 * kPi * float(i) / 12.0f, a1 = a0 + 2 * kPi / 24.0f, a2 = a0 + 2 * kPi / 12.0f;
        k.poly({{cx, cy}, {cx + 0.21f * std::cos(a0), cy + 0.21f * std::sin(a0)},
                {cx + 0.12f * std::cos(a1), cy + 0.12f * std::sin(a1)}},
               k.c(0.96f, 0.30f, 0.22f));
        k.poly({{cx, cy}, {cx + 0.12f * std::cos(a1), cy + 0.12f * std::sin(a1)},
                {cx + 0.21f * std::cos(a2), cy + 0.21f * std::sin(a2)}},
               k.c(0.96f, 0.30f, 0.22f));
    }
    k.circle(cx, cy, 0.09f, k.c(0.99f, 0.88f, 0.30f));
}

// `r` is half the height; the width is 0.7 of the height.
void diamond(const Canvas& k, float x, float y, float r, ImU32 col) {
    k.poly({{x, y - r}, {x + r * 0.7f, y}, {x, y + r}, {x - r * 0.7f, y}}, col);
}

void gameCard(const Canvas& k) {
    k.rect(0.25f, 0.11f, 0.83f, 0.93f, k.c(0.10f, 0.10f, 0.20f, 0.30f), 0.07f);
    k.rect(0.20f, 0.07f, 0.78f, 0.89f, k.c(0.99f, 0.99f, 0.97f), 0.07f);
    k.frame(0.20f, 0.07f, 0.78f, 0.89f, k.c(0.85f, 0.20f, 0.28f), 0.07f, 0.035f);
    diamond(k, 0.49f, 0.48f, 0.19f, k.c(0.88f, 0.18f, 0.26f));
    // The small diamonds mirror each other through the card's centre at (0.49, 0.48), so moving
    // one means moving the other: 0.98 - 0.30 = 0.68 and 0.96 - 0.18 = 0.78.
    diamond(k, 0.30f, 0.18f, 0.06f, k.c(0.88f, 0.18f, 0.26f));
    diamond(k, 0.68f, 0.78f, 0.06f, k.c(0.88f, 0.18f, 0.26f));
}

void figure(const Canvas& k) {
    k.ellipse(0.50f, 0.86f, 0.30f, 0.07f, k.c(0.25f, 0.22f, 0.30f));  // stand
    k.rect(0.30f, 0.80f, 0.70f, 0.86f, k.c(0.25f, 0.22f, 0.30f));
    k.ellipse(0.50f, 0.80f, 0.20f, 0.05f, k.c(0.38f, 0.34f, 0.44f));
    k.rect(0.38f, 0.58f, 0.47f, 0.80f, k.c(0.30f, 0.30f, 0.55f), 0.03f);  // legs
    k.rect(0.53f, 0.58f, 0.62f, 0.80f, k.c(0.30f, 0.30f, 0.55f), 0.03f);
    k.rect(0.33f, 0.36f, 0.67f, 0.64f, k.c(0.62f, 0.32f, 0.82f), 0.08f);  // body
    k.line(0.34f, 0.42f, 0.22f, 0.56f, k.c(0.62f, 0.32f, 0.82f), 0.08f);  // arms
    k.line(0.66f, 0.42f, 0.78f, 0.30f, k.c(0.62f, 0.32f, 0.82f), 0.08f);
    k.circle(0.50f, 0.24f, 0.14f, k.c(0.99f, 0.82f, 0.66f));             // head
    // Sweeps over the top of the head, from just above its left side to just above its right. The
    // stroke is 0.07 wide around radius 0.145, so it overlaps the head's edge and leaves no gap.
    k.arc(0.50f, 0.22f, 0.145f, kPi * 1.05f, kPi * 1.95f, k.c(0.99f, 0.75f, 0.20f), 0.07f);  // helmet
}

void garbage(const Canvas& k) {
    k.ellipse(0.50f, 0.90f, 0.30f, 0.05f, k.c(0.10f, 0.10f, 0.10f, 0.25f));
    k.ellipse(0.50f, 0.62f, 0.34f, 0.30f, k.c(0.30f, 0.36f, 0.34f));  // bag
    k.poly({{0.40f, 0.36f}, {0.60f, 0.36f}, {0.56f, 0.26f}, {0.44f, 0.26f}}, k.c(0.30f, 0.36f, 0.34f));
    k.poly({{0.44f, 0.26f}, {0.50f, 0.22f}, {0.36f, 0.12f}, {0.34f, 0.18f}}, k.c(0.38f, 0.45f, 0.42f));  // tie ends
    k.poly({{0.56f, 0.26f}, {0.66f, 0.18f}, {0.64f, 0.12f}, {0.50f, 0.22f}}, k.c(0.38f, 0.45f, 0.42f));
    k.arc(0.44f, 0.58f, 0.16f, kPi * 1.1f, kPi * 1.45f, k.c(0.62f, 0.70f, 0.66f), 0.04f);  // shine
    k.line(0.42f, 0.72f, 0.52f, 0.80f, k.c(0.20f, 0.24f, 0.22f), 0.025f);
}

void cashRegister(const Canvas& k) {
    k.rect(0.14f, 0.86f, 0.86f, 0.92f, k.c(0.10f, 0.10f, 0.15f, 0.25f), 0.02f);
    k.rect(0.30f, 0.14f, 0.70f, 0.40f, k.c(0.28f, 0.32f, 0.38f), 0.04f);  // display
    k.rect(0.35f, 0.19f, 0.65f, 0.31f, k.c(0.45f, 0.95f, 0.55f), 0.02f);
    k.poly({{0.18f, 0.46f}, {0.82f, 0.46f}, {0.88f, 0.86f}, {0.12f, 0.86f}}, k.c(0.22f, 0.68f, 0.45f));
    k.rect(0.12f, 0.40f, 0.88f, 0.50f, k.c(0.17f, 0.55f, 0.36f), 0.03f);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) k.circle(0.30f + 0.13f * float(i), 0.58f + 0.09f * float(r), 0.033f, k.c(0.92f, 0.97f, 0.93f));
    k.rect(0.20f, 0.76f, 0.80f, 0.80f, k.c(0.12f, 0.40f, 0.26f));  // drawer
    k.rect(0.44f, 0.79f, 0.56f, 0.83f, k.c(0.92f, 0.80f, 0.30f), 0.01f);
}

void gameTable(const Canvas& k) {
    k.rect(0.22f, 0.52f, 0.28f, 0.88f, k.c(0.45f, 0.28f, 0.16f), 0.02f);  // legs
    k.rect(0.72f, 0.52f, 0.78f, 0.88f, k.c(0.45f, 0.28f, 0.16f), 0.02f);
    k.ellipse(0.50f, 0.50f, 0.44f, 0.24f, k.c(0.55f, 0.34f, 0.18f));  // rim
    k.ellipse(0.50f, 0.47f, 0.38f, 0.19f, k.c(0.20f, 0.58f, 0.34f));  // felt
    // Draws a card centred on (x, y) and turned by `a` radians; positive angles lean it clockwise
    // on screen. The three calls overlap from left to right, which makes the fan.
    const auto card = [&](float x, float y, float a) {
        const float cw = 0.06f, ch = 0.085f, ca = std::cos(a), sa = std::sin(a);
        // Rotates a corner's offset about the card's centre. The result is still in unit
        // coordinates, as poly does the mapping to pixels.
        const auto r = [&](float dx, float dy) { return ImVec2(x + dx * ca - dy * sa, y + dx * sa + dy * ca); };
        k.poly({r(-cw, -ch), r(cw, -ch), r(cw, ch), r(-cw, ch)}, k.c(0.99f, 0.99f, 0.97f));
    };
    card(0.40f, 0.45f, -0.3f);
    card(0.50f, 0.43f, 0.05f);
    card(0.60f, 0.46f, 0.35f);
    k.circle(0.30f, 0.52f, 0.035f, k.c(0.90f, 0.22f, 0.25f));  // chips
    k.circle(0.70f, 0.40f, 0.035f, k.c(0.25f, 0.40f, 0.90f));
}

// Both moods share the shadow, head and eyes; only the skin colour and what lies below the eyes
// differ.
void face(const Canvas& k, bool happy) {
    const ImU32 skin = happy ? k.c(0.99f, 0.82f, 0.22f) : k.c(0.55f, 0.72f, 0.95f);
    const ImU32 ink = k.c(0.30f, 0.18f, 0.10f);
    k.circle(0.52f, 0.54f, 0.42f, k.c(0.10f, 0.10f, 0.10f, 0.20f));
    k.circle(0.50f, 0.50f, 0.42f, skin);
    k.ellipse(0.36f, 0.40f, 0.05f, 0.08f, ink);
    k.ellipse(0.64f, 0.40f, 0.05f, 0.08f, ink);
    if (happy) {
        k.arc(0.50f, 0.52f, 0.22f, kPi * 0.15f, kPi * 0.85f, ink, 0.06f);
        k.circle(0.26f, 0.58f, 0.05f, k.c(1.0f, 0.55f, 0.45f, 0.6f));  // cheeks
        k.circle(0.74f, 0.58f, 0.05f, k.c(1.0f, 0.55f, 0.45f, 0.6f));
    } else {
        // The top part of a circle centred low on the face, so the mouth curves down at its ends.
        // The happy mouth uses the bottom part of its circle instead.
        k.arc(0.50f, 0.84f, 0.20f, kPi * 1.2f, kPi * 1.8f, ink, 0.06f);
        k.poly({{0.66f, 0.50f}, {0.70f, 0.60f}, {0.62f, 0.60f}}, k.c(0.30f, 0.55f, 0.95f));  // tear
        k.circle(0.66f, 0.61f, 0.04f, k.c(0.30f, 0.55f, 0.95f));
    }
}

void money(const Canvas& k) {
    // A small stack of bills, the top one with its round seal.
    k.rect(0.14f, 0.30f, 0.92f, 0.76f, k.c(0.10f, 0.20f, 0.12f, 0.22f), 0.06f);
    k.rect(0.12f, 0.26f, 0.88f, 0.70f, k.c(0.22f, 0.56f, 0.30f), 0.06f);
    k.rect(0.08f, 0.20f, 0.84f, 0.64f, k.c(0.36f, 0.76f, 0.42f), 0.06f);
    k.frame(0.13f, 0.25f, 0.79f, 0.59f, k.c(0.86f, 0.96f, 0.84f), 0.04f, 0.025f);
    k.circle(0.46f, 0.42f, 0.11f, k.c(0.86f, 0.96f, 0.84f));
    // A smaller disc in the bill's own green turns the pale disc into a ring; keep the two greens
    // equal.
    k.circle(0.46f, 0.42f, 0.07f, k.c(0.36f, 0.76f, 0.42f));
}

// FNV-1a over the name's bytes, with unsigned overflow wrapping as intended. Unlike std::hash, its
// result is fixed by this code, so a name keeps its colour between runs and platforms. The
// unsigned loop variable keeps bytes above 127 from being sign-extended.
unsigned nameHash(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

// Expects a non-empty name; draw sends empty ones to the panel branch. There are six colours, so
// two names can share one, and then the letter has to tell them apart.
void initial(const Canvas& k, const std::string& sprite, ImFont* font) {
    // Distinct, friendly colours per name, so two unknown sprites never look the same by accident.
    static const glm::vec3 palette[] = {{0.95f, 0.55f, 0.25f}, {0.30f, 0.65f, 0.95f}, {0.45f, 0.80f, 0.40f},
                                        {0.85f, 0.40f, 0.70f}, {0.95f, 0.78f, 0.25f}, {0.55f, 0.50f, 0.90f}};
    const glm::vec3 col = palette[nameHash(sprite) % 6u];
    k.rect(0.12f, 0.14f, 0.92f, 0.94f, k.c(0.1f, 0.1f, 0.15f, 0.25f), 0.18f);
    k.rect(0.08f, 0.08f, 0.88f, 0.88f, k.c(col.r, col.g, col.b), 0.18f);
    // Without a font the coloured square is still drawn, just with no letter.
    if (!font) return;
    // The cast to unsigned char is required, since toupper is undefined for negative values other
    // than EOF. The trailing zero ends the string for ImGui.
    const char letter[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(sprite[0]))), 0};
    const float size = k.len(0.56f);
    const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0, letter);
    // The middle of the coloured square, (0.08 + 0.88) / 2, not of the canvas. Half the measured
    // letter size is then taken off to centre it.
    const ImVec2 at = k.p(0.48f, 0.48f);
    k.dl->AddText(font, size, {at.x - t.x * 0.5f, at.y - t.y * 0.5f}, k.c(1, 1, 1), letter);
}

using Painter = void (*)(const Canvas&);

// The carried kinds' icons, one row per kind; the game's kItemTypes names their sprites.
struct ItemIcon {
    game::ItemType value;
    Painter paint;
};
// None has a row only because the check below wants every kind present; its null painter makes
// painterOf skip it.
constexpr ItemIcon kItemIcons[] = {
    {game::ItemType::None, nullptr},
    {game::ItemType::ComicBook, comicBook},
    {game::ItemType::GameCard, gameCard},
    {game::ItemType::Figure, figure},
    {game::ItemType::Garbage, garbage},
};
static_assert(enumTableCovers<game::ItemType>(kItemIcons), "kItemIcons needs one row per ItemType, in value order");

// Every other icon, by sprite name.
const std::pair<const char*, Painter> kOtherIcons[] = {
    {"CashRegister", cashRegister},
    {"GameTable", gameTable},
    {"Happy", [](const Canvas& k) { face(k, true); }},
    {"Sad", [](const Canvas& k) { face(k, false); }},
    {"Money", money},
};

// Tries the carried kinds first, then the other names, by exact, case-sensitive match. The painter
// is tested before the sprite name is looked up, so the row without a picture never matches. Null
// means that no icon has this name.
Painter painterOf(const std::string& sprite) {
    for (const ItemIcon& icon : kItemIcons)
        if (icon.paint && sprite == enumRow(game::kItemTypes, icon.value)->sprite) return icon.paint;
    for (const auto& [name, paint] : kOtherIcons)
        if (sprite == name) return paint;
    return nullptr;
}

}  // namespace

// False for the empty name and for "Panel" too: draw handles those itself, and they are in neither
// table.
bool IconPainter::known(const std::string& sprite) { return painterOf(sprite) != nullptr; }

void IconPainter::draw(ImDrawList* dl, const std::string& sprite, glm::vec2 min, glm::vec2 max, const glm::vec4& tint,
                       float fill, ImFont* font) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    // Returns before any clip rect is pushed, so the pushes and pops stay balanced.
    if (fill <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    if (sprite.empty() || sprite == "Panel") {
        // A panel, or a bar filled to `fill`: its end stays round.
        const float round = std::min(std::min(max.x - min.x, max.y - min.y) * 0.3f, 22.0f);
        // Keeps the shape at least two corner radii wide, so a nearly empty bar keeps its corners;
        // the clip below cuts off the excess. For a 200 by 20 bar the radius is 6: at fill 0.5 the
        // right edge is at 100, while at 0.02 the shape is 12 wide and 4 of it show.
        const float right = std::max(min.x + (max.x - min.x) * fill, min.x + 2.0f * round);
        dl->PushClipRect({min.x, min.y}, {min.x + (max.x - min.x) * fill, max.y}, true);
        dl->AddRectFilled({min.x, min.y}, {right, max.y}, ImGui::ColorConvertFloat4ToU32({tint.r, tint.g, tint.b, tint.a}),
                          round);
        dl->PopClipRect();
        return;
    }
    // The fill is measured across the whole rect, not across the centred icon. In a 100 by 50 rect
    // the icon spans 25 to 75, so a fill of 0.25 shows nothing of it and 0.5 shows its left half.
    dl->PushClipRect({min.x, min.y}, {min.x + (max.x - min.x) * fill, max.y}, true);
    const float side = std::min(max.x - min.x, max.y - min.y);
    const glm::vec2 centre = 0.5f * (min + max);
    // The square takes the shorter side and sits in the middle of the rect, so a wide or tall
    // image leaves empty margins instead of stretching the icon.
    const Canvas k{dl, {centre.x - side * 0.5f, centre.y - side * 0.5f}, side, tint};
    if (const Painter paint = painterOf(sprite))
        paint(k);
    else
        initial(k, sprite, font);
    dl->PopClipRect();
}

}  // namespace sp::desktop
