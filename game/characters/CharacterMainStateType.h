#pragma once
#include "platform/EnumTable.h"

namespace sp::game {

/// What a character's main-body state is doing; stations look at it (they serve idle customers).
enum class CharacterMainStateType : int {
    None = 0,
    Move = 1,  ///< walking under the joystick or along a path
    Idle = 2,
    Passive = 3,  ///< back in its pool
    Sit = 4,
};

struct CharacterMainStateTypeInfo {
    CharacterMainStateType value;
    const char* name;  ///< as dumps spell it
};

inline constexpr CharacterMainStateTypeInfo kCharacterMainStateTypes[] = {
    {CharacterMainStateType::None, "None"}, {CharacterMainStateType::Move, "Move"},
    {CharacterMainStateType::Idle, "Idle"}, {CharacterMainStateType::Passive, "Passive"},
    {CharacterMainStateType::Sit, "Sit"},
};
static_assert(enumTableCovers<CharacterMainStateType>(kCharacterMainStateTypes),
              "kCharacterMainStateTypes needs one row per CharacterMainStateType, in value order");

}  // namespace sp::game
