#pragma once
#include <string>
#include <vector>

#include "game/stations/IInteractable.h"
#include "game/stations/InteractableState.h"
#include "game/stations/PaidUnlock.h"
#include "platform/Component.h"
#include "platform/TweenSystem.h"
#include "platform/WeakRef.h"

namespace sp {
class Animator;
class GameObject;
class ParticleEffect;
class UiText;
}  // namespace sp

namespace sp::game {

class Character;
class Customer;
class Garbage;
class ItemPlacer;
class UIShelfCanvas;

/// A poker table: a row of seats where customers who bought game cards sit, play for ten
/// seconds and leave one piece of garbage at their seat. Bought with the price pad count-down.
///
/// Seats. Each seat is an ItemPlacer whose Placer is the seat's garbage spot on the table top,
/// and that spot's Placer is the object shown while someone plays there. A seat is taken
/// (IsItFull) from the moment the register sends a customer to it until its garbage is handed
/// to a collector: the walk there, the game, the walk away and the garbage lying there. Only
/// RemoveGarbages frees a seat.
///
/// Who it seats. A customer is listed in Customers when it enters carrying something, and is
/// seated on the first tick that finds it idle, but only when the register sent it to one of
/// this table's seats (its GameTable is this table and its Placer one of CustomerPlacers); any
/// other customer standing in the volume is left alone.
///
/// Who gets the garbage. The first character that enters and is not a customer is remembered
/// (the player or an employee); each tick hands it the newest piece, wherever it is by then,
/// until the table is empty or it carries something else: then it is forgotten, and is
/// remembered again only by entering again. While one is remembered nobody else is. A
/// remembered character that is gone (destroyed, or back in its pool) counts as none.
///
/// The tick. One repeating tick per table: the first entry runs it at once and it re-arms
/// itself every _removeItemDuration seconds for as long as the table exists, in either state.
/// Later entries do not start more runs of it, so the table hands over one piece and seats at
/// its own steady beat however many characters walk in and out; a later entry only applies the
/// tick's checks at once (forgetting a receiver who carries something else or finds nothing,
/// seating anyone idle) and leaves the hand-over to the next beat.
///
/// Saved under its ID: price and state. The garbage and the seats are not saved: after a
/// restart every seat is free.
class GameTable : public Component, public IInteractable {
public:
    GameTable();

    std::vector<WeakRef<GameObject>> NextObject;  ///< switched on at purchase, in order
    WeakRef<Animator> AnimController;             ///< the price pad's controller
    WeakRef<GameObject> EmployeePlacer;           ///< where an employee stands to collect
    int Cost = 0;                                 ///< price still to pay
    WeakRef<GameObject> Passive;                  ///< the price pad
    WeakRef<GameObject> Active;                   ///< the table itself
    WeakRef<UiText> TxtCost;
    /// The seats, in the order free ones are handed out.
    std::vector<WeakRef<ItemPlacer>> CustomerPlacers;
    /// Garbage lying on the table, in the order it was left; no duplicates.
    std::vector<WeakRef<Garbage>> Garbages;
    /// Customers inside the volume that entered carrying something: due to sit, sitting or
    /// leaving. No duplicates.
    std::vector<WeakRef<Customer>> Customers;
    WeakRef<UIShelfCanvas> Canvas;  ///< its "FULL" sign: up while no seat is free
    InteractableState CurrentState = InteractableState::Passive;
    WeakRef<ParticleEffect> MoneyVfx;
    float _removeItemDuration = 1.0f;  ///< seconds between ticks
    int ID = 0;                        ///< makes its saved keys unique
    std::string _currentstateInt, _costInt;
    TweenId _tween = 0;
    /// On the pad, grows with the part of the price paid (presentation only; may be absent).
    WeakRef<GameObject> PadFill;

    // ---- station protocol ----------------------------------------------------------------------
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;

    /// The first free seat in CustomerPlacers order; none when every seat is taken or the table
    /// is not bought.
    ItemPlacer* GetAvailableChair() const;
    /// Puts a piece left by a customer on the table (one already there changes nothing); its
    /// seat stays taken.
    void AddGarbages(Garbage* garbage);
    /// Hands `garbage` to `character`: onto its back, off the table, and its seat is free again.
    void RemoveGarbages(Garbage* garbage, Character* character);
    /// Shows the state's objects, and saves. Active: switches NextObject on and refreshes the
    /// sign; a purchase (not isLoad) also pops the table up from scale 0 over 0.2 s and plays
    /// MoneyVfx. Passive: shows the price.
    void SetCurrentState(InteractableState newState, bool isLoad);

    /// The character being handed the garbage (or paying for the table); none when nobody is.
    Character* rememberedCharacter() const;
    /// Whether the register sent `c` to one of this table's seats.
    bool isSeatedHere(const Character& c) const;
    /// How many seats are taken.
    int seatsTaken() const;

    void awake() override;
    void start() override;
    void onDisable() override;
    void onApplicationQuit() override;

private:
    /// The scheduled tick: a full run, then re-armed.
    void InvokeInteraction();
    /// One run of the tick's work; `handOver` false leaves the hand-over to the next beat.
    void runTick(bool handOver);
    void PassiveInteraction();
    void OnItemsChanged();
    void SaveObjectData();
    void LoadObjectData();

    WeakRef<Character> _player;  ///< the remembered character
    PaidUnlock _unlock;
    bool _loaded = false;  // the saved state has been read; saves may overwrite it from now on
};

}  // namespace sp::game
