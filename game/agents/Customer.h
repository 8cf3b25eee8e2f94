#pragma once
#include "game/characters/AICharacter.h"

namespace sp::game {

class CashRegister;

/// A visitor of the store, handed out by the pools. Its visit is driven by what it meets: the
/// level manager sends it to a shelf (Interactable, ItemCapacity = what it wants), the shelf
/// hands it items and queues it at the register, the register makes it pay and sends it to the
/// exit or, with game cards, to a poker seat (Placer, GameTable); arriving at the exit returns it
/// to its pool.
///
/// Its bubble shows while it is switched on and hides while it is off (the bubble is an object
/// of its own, outside the customer).
class Customer : public AICharacter {
public:
    /// Customers ignore the game's state changes.
    void OnGameStateChanged(GameState /*newState*/) override {}
    /// Walks through the bin with its shopping.
    bool emptiesIntoBin() const override { return false; }
    Customer* asCustomer() override { return this; }

    /// Pays for what it carries: one bill per full 10 of the landed items' total Cost (the rest
    /// below 10 is not paid). Each bill takes the register's first free money slot and flies
    /// there from the customer over TakeItemDuration (TakeItemEase, TakeItemJumpPower), growing
    /// from nothing and turning upright; on landing it lies on the register (Moneys). Bills for
    /// which no slot is free are dropped. The items stay on the customer. Only the register
    /// calls it.
    void Payment(CashRegister* cashRegister);

    /// Character's, then the bubble is shown.
    void onEnable() override;
    /// The bubble is hidden.
    void onDisable() override;

private:
    friend class CashRegister;
    friend class Shelf;
    /// The register whose queue holds it, kept by that register: "queued already?" is asked on
    /// every shelf pass for everyone who has what they came for, and the queue can be long.
    WeakRef<CashRegister> queuedAt_;
    /// How many shelves' customer lists it is on, kept by the shelves: one that is on none is
    /// not looked for in a list that may be long.
    int shelfListings_ = 0;
};

}  // namespace sp::game
