#pragma once

namespace sp::game {

/// Whether a buyable station has been bought.
enum class InteractableState : int {
    Passive = 0,  ///< not bought: shows its price pad
    Active = 1,
};

}  // namespace sp::game
