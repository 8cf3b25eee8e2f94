/*
 * Lists what a character's arms can be doing and pairs each value with its text in one table, from
 * which the registry takes the names.
 */
#pragma once
#include "platform/EnumTable.h"

namespace sp::game {

/// What a character's arms are doing.
enum class CharacterUpperStateType : int {
    None = 0,
    HandsFree = 1,
    Carrying = 2,
    PlayPoker = 3,
};

struct CharacterUpperStateTypeInfo {
    CharacterUpperStateType value;
    const char* name;  ///< as dumps spell it
};

inline constexpr CharacterUpperStateTypeInfo kCharacterUpperStateTypes[] = {
    {CharacterUpperStateType::None, "None"},
    {CharacterUpperStateType::HandsFree, "HandsFree"},
    {CharacterUpperStateType::Carrying, "Carrying"},
    {CharacterUpperStateType::PlayPoker, "PlayPoker"},
};
// A new enumerator needs its row at the matching position, as Carrying = 2 sits at index 2, or the
// build stops.
static_assert(enumTableCovers<CharacterUpperStateType>(kCharacterUpperStateTypes),
              "kCharacterUpperStateTypes needs one row per CharacterUpperStateType, in value order");

}  // namespace sp::game
