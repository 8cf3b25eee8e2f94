#pragma once
#include "platform/EnumTable.h"

namespace sp::game {

/// The kinds of things a character can carry. A carried stack holds one kind at a time.
/// Everything keyed on a kind reads kItemTypes (the rule of platform/EnumTable.h).
enum class ItemType : int {
    None = 0,
    ComicBook = 1,
    GameCard = 2,
    Figure = 3,
    Garbage = 4,
};

struct ItemTypeInfo {
    ItemType value;
    const char* name;    ///< as scene files and dumps spell it
    const char* sprite;  ///< the icon of the kind, as the level's item templates name it (ItemSprite); none for None
};

inline constexpr ItemTypeInfo kItemTypes[] = {
    {ItemType::None, "None", ""},
    {ItemType::ComicBook, "ComicBook", "ComicBook"},
    {ItemType::GameCard, "GameCard", "GameCard"},
    {ItemType::Figure, "Figure", "Figure"},
    {ItemType::Garbage, "Garbage", "Garbage"},
};
static_assert(enumTableCovers<ItemType>(kItemTypes), "kItemTypes needs one row per ItemType, in value order");

}  // namespace sp::game
