#pragma once
#include <string>

#include "game/characters/ItemType.h"
#include "platform/Engine.h"
#include "platform/Event.h"

namespace sp::game {

class Character;
class Customer;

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

    // A customer's visit, in order: sent to a shelf, queued at the register with all it wanted,
    // served there (it paid), back in its pool. Between two of them it is waiting for something.

    /// A customer was sent to a shelf (the level manager's spawn): its visit begins.
    Event<const Customer&> OnCustomerSpawned;
    /// A customer holding all it wanted joined the register's queue: it waits to pay.
    Event<const Customer&> OnCustomerQueued;
    /// A customer paid at the register (its bills are on their way).
    Event<const Customer&> OnCustomerServed;
    /// A customer went back to its pool, switched off: its visit is over.
    Event<const Customer&> OnCustomerLeft;

    /// Staff joined the store: an employee hired on the HR panel, the cashier bought. Staff
    /// brought back from the save raise nothing.
    Event<const Character&> OnStaffHired;
    /// A staff panel sold an upgrade: which one (its Rules' Name) and the level it reached.
    Event<const std::string&, int> OnStaffUpgradeBought;
    /// The tutorial reached its end: its last step is saved.
    Event<> OnTutorialFinished;

    static GameEvents& Of(Engine& engine) { return engine.statics<GameEvents>(); }
};

}  // namespace sp::game
