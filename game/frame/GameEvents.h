#pragma once
#include <string>

#include "game/characters/ItemType.h"
#include "platform/Engine.h"
#include "platform/Event.h"

namespace sp::game {

class Character;

/// What happened in the game, for whoever reacts from outside it: the desktop's sounds, the
/// runner's report. The game raises each event after the change it announces is stored, so a
/// handler reads the new state. Front ends subscribe here instead of guessing from object names
/// or texts. Lives in the running engine (survives scene loads; a fresh engine starts empty).
///
/// New kinds of happening get a new event here, named for what happened.
struct GameEvents {
    /// Money added to the balance (amount > 0): a bill picked up, a payment. The amount is what
    /// the balance rose by (less than asked only where the balance stops at the int limit).
    Event<int> OnMoneyGained;
    /// Money taken from the balance (amount > 0): a bill spent on a pad, a panel purchase.
    /// Resetting the balance (UpdateCurrency with b) spends nothing and raises nothing.
    Event<int> OnMoneySpent;
    /// An item left a character's stack (to a shelf, a customer, the trash, a pool): the
    /// character it left and the item's kind. Raised once the stack no longer holds it.
    Event<const Character&, ItemType> OnItemTaken;
    /// An item landed on a character's stack (its hand-over jump ended): the character and the
    /// item's kind. Raised once the stack holds it.
    Event<const Character&, ItemType> OnItemPlaced;
    /// A station or upgrade was bought; the name is its object's name.
    Event<const std::string&> OnPurchaseCompleted;
    /// A button of the screen UI was pressed; the name is the button object's name. Raised
    /// before the button's own handler runs, for the buttons the game listens to (UIBase).
    Event<const std::string&> OnButtonPressed;
    /// A price pad took one more bill; the argument is the price still to pay.
    Event<int> OnPadCountingDown;

    static GameEvents& Of(Engine& engine) { return engine.statics<GameEvents>(); }
};

}  // namespace sp::game
