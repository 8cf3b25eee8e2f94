#pragma once
#include <string_view>

#include "game/characters/ItemType.h"

namespace sp::game {

/// The pictures scene data may name by sprite (UiImage sprites, item templates' ItemSprite, the
/// level manager's bubbles), besides the carried kinds' own (kItemTypes' sprite column). Every
/// front end draws each of them; a name outside this list would show as a stand-in square.
inline constexpr const char* kSpriteNames[] = {"Panel", "Money", "CashRegister", "GameTable", "Happy", "Sad"};

/// Whether `name` is one of the game's pictures: a carried kind's or one of kSpriteNames.
/// The empty name is none of them (an image without a picture draws a plain panel).
constexpr bool isSpriteName(std::string_view name) {
    if (name.empty()) return false;
    for (const ItemTypeInfo& kind : kItemTypes)
        if (name == kind.sprite) return true;
    for (const char* s : kSpriteNames)
        if (name == s) return true;
    return false;
}

}  // namespace sp::game
