#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/stations/IInteractable.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class Character;
class Customer;
class GameTable;
class ItemPlacer;
class Money;
class UIShelfCanvas;

/// The store's checkout. Shelves queue the customers who have what they came for; while the
/// player or the cashier stands at the desk, the serving step runs once a second and serves the
/// first customer of the queue once it stands idle at its spot with items, as long as a money
/// slot is free: the customer pays in bills that fly to the free slots (Customer::Payment), the
/// others move up one place, and it is sent to the exit, or, having bought game cards, to a
/// free seat of a random active poker table. A card buyer while no active table has a free seat
/// stays first and nobody is served.
///
/// The queue's end is a marker (CustomerPlacer) one unit further along its parent's local +z for
/// every customer queued. The cashier at the desk serves alone: the player there counts only
/// while no cashier does.
///
/// A server joining the desk gets a serving pass at once; the once-a-second schedule is started
/// only when none runs. The cashier never leaves the desk, so a schedule started at every entry
/// would never end: each visit of the player would add one more for good, and the desk would
/// serve as many customers a second as the player had come by.
///
/// Saved: the number of bills lying on it, under "CashRegisterMoneyAmount". The saved number is
/// the number lying there at every flush: a landing bill writes it and flushes, a collected one
/// writes it into the flush that adds its money. At start that many bills are put back, as far
/// as there are free slots.
class CashRegister : public Component, public IInteractable {
public:
    CashRegister();

    /// The queue; the first is served next. No duplicates.
    std::vector<WeakRef<Customer>> Customers;
    /// Raised when the player joins the desk.
    Event<> OnPlayerIn;
    /// Raised when a customer joins the queue.
    Event<> OnCustomerChanged;
    /// Who stands at the desk: the player and/or the cashier, no duplicates.
    std::vector<WeakRef<Character>> Characters;
    /// The end of the queue (see the class comment).
    WeakRef<GameObject> CustomerPlacer;
    /// Where the cashier stands.
    WeakRef<GameObject> CasierPlacer;
    /// Bills lying on it (landed), in landing order.
    std::vector<WeakRef<Money>> Moneys;
    /// Its "FULL" sign: up while no money slot is free.
    WeakRef<UIShelfCanvas> Canvas;
    /// The money slots in filling order; their number is the most bills it holds.
    std::vector<WeakRef<ItemPlacer>> _moneyPlacer;
    /// The key of the saved bill count, set on the first frame.
    std::string _moneyListAmout;

    // ---- station protocol ----------------------------------------------------------------------
    /// The player or the cashier joins the desk (anyone else is ignored; joining twice changes
    /// nothing): the player raises OnPlayerIn, then the serving step runs at once.
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    /// Leaves the desk; with nobody left the serving step stops.
    void EndInteraction(Character* character) override;

    /// Queues `customer` at the end: the marker moves one place on, the customer's bubble shows
    /// the register and it walks to the marker, facing the register; OnCustomerChanged. A
    /// customer already queued changes nothing.
    void AddCustomers(Customer* customer);
    /// Takes a served customer out of the queue (not queued: nothing), the marker one place back,
    /// and sends it on: to the exit, or for a card buyer to `gameTable`'s first free seat, which
    /// becomes its Placer (marked taken) with the table as its GameTable, facing the table.
    void RemoveCustomers(Customer* customer, GameTable* gameTable);
    /// The first free money slot, in list order; none when all are taken.
    ItemPlacer* ChoosePlace();
    /// Puts `money` into the first free slot at once (no slot or no bill: nothing). With `isload`
    /// (restoring) it is snapped into the slot and marked as lying on this register.
    void AddMoneyFromMoneys(Money* money, bool isload);
    /// Puts the "FULL" sign up exactly while no slot is free.
    void OnItemChanged();

    // ---- bills (Customer::Payment and Money's pick-up) -------------------------------------------
    /// A paid bill has landed in its slot: it lies here now; the count is saved and flushed.
    void billLanded(Money& money);
    /// A bill is being collected: it no longer lies here; the count is written for the flush
    /// that adds its money.
    void billCollected(Money& money);
    /// Bills lying here (those of Moneys still alive).
    int billsLying() const;

    void start() override;
    void onDisable() override;
    void onApplicationQuit() override;

private:
    /// The serving step (see the class comment): a pass, re-armed every second.
    void Interaction();
    /// One serving pass: the cashier alone when it is here, then every server's turn.
    void ServePass();
    /// The first customer in the queue when it stands idle with its items and a money slot is
    /// free, else none. Drops destroyed customers from the queue first.
    Customer* nextToServe();
    /// Every server's turn of a serving step, in order.
    void serve();
    /// Sends everyone after the first to where the one ahead of it stands now.
    void MoveQueueUp();
    void SaveObjectData();
    void LoadObjectData();
    /// Writes the bill count (without flushing).
    void WriteMoneyCount();
    /// The marker one place further on (+1) or back (-1).
    void MoveCustomerPlacer(float places);

    bool _loaded = false;  // the saved count has been read; saves may overwrite it from now on
    StepId interactionStep_;
    // The engine's count of destroyed objects when the queue was last searched for the dead.
    std::uint64_t sweptAt_ = ~std::uint64_t{0};
};

}  // namespace sp::game
