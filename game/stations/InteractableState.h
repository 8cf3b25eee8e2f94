#pragma once
#include "platform/EnumTable.h"

namespace sp::game {

/// Whether a buyable station has been bought.
///
/// The station enums follow the rule of platform/EnumTable.h, as GameState and ItemType do: each
/// enum has one table beside it here in stations/, one row per value in value order, holding its
/// name and every other fact keyed on a value (a station kind's icon, its price pad, its panel
/// column...), checked by enumTableCovers; registration (StationComponents.cpp) takes the names
/// from it with enumNames, and nothing else keeps a list of the values. A fact that must live in
/// another layer goes in a table of the same shape there, keyed by value, with the same check.
enum class InteractableState : int {
    Passive = 0,  ///< not bought: shows its price pad
    Active = 1,
};

struct InteractableStateInfo {
    InteractableState value;
    const char* name;  ///< as scene files and dumps spell it
};

inline constexpr InteractableStateInfo kInteractableStates[] = {
    {InteractableState::Passive, "Passive"},
    {InteractableState::Active, "Active"},
};
static_assert(enumTableCovers<InteractableState>(kInteractableStates),
              "kInteractableStates needs one row per InteractableState, in value order");

}  // namespace sp::game
