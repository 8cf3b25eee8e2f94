#pragma once
#include <string>

#include <glm/glm.hpp>

struct ImDrawList;
struct ImFont;

namespace sp::desktop {

/// Draws UI sprites as clean vector icons, tinted by the image's colour (white = as drawn).
///
/// Known sprites: every carried kind's, as the game's kItemTypes names them ("ComicBook",
/// "GameCard", "Figure", "Garbage"), and "CashRegister", "GameTable", "Happy", "Sad", "Money": the
/// pictures of game/ui/SpriteNames.h, which the level checker holds scene data to. An empty name
/// or "Panel" is a plain rounded panel filling the rect
/// (bars, backgrounds); any other name is a rounded square in a colour of its own with the name's
/// initial. Icons keep their square shape, centred in the rect.
class IconPainter {
public:
    /// `fill` (0..1) shows only the left part of the picture, as bars do. `font` draws initials.
    static void draw(ImDrawList* list, const std::string& sprite, glm::vec2 min, glm::vec2 max, const glm::vec4& tint,
                     float fill, ImFont* font);

    /// Whether `sprite` has an icon of its own (the rest get the initial square).
    static bool known(const std::string& sprite);
};

}  // namespace sp::desktop
