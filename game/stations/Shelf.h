#pragma once
#include <string>
#include <vector>

#include "game/characters/ItemType.h"
#include "game/stations/IInteractable.h"
#include "game/stations/InteractableState.h"
#include "game/stations/PaidUnlock.h"
#include "game/stations/PassList.h"
#include "platform/Component.h"
#include "platform/Event.h"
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
class Item;
class ItemPlacer;
class UIShelfCanvas;

/// A shelf showing one kind of item in a row of slots. The player, and employees sent to it,
/// stock it one item per pass (every 0.1 s) from their carried stack into the first free slot;
/// customers sent to it take the last landed item, one per pass, until they hold what they came
/// for, and are then queued at the register. Bought with the price pad count-down.
///
/// Saved under its ID: price and state, and while it is active its stock (count and kind): at
/// every state change, at every change of the stock, when disabled and at quit. At start the
/// stock is put back with new pool items, as far as there are free slots. A state change is
/// durable with the frame that made it, a change of the stock within
/// GlobalConsts::ContentsSaveSeconds.
class Shelf : public Component, public IInteractable {
public:
    Shelf();

    Event<> OnActiveChanged;  ///< raised when it becomes active (also when loaded active)
    Event<> OnPlayerIn;       ///< raised when the player enters the active shelf
    std::vector<WeakRef<GameObject>> NextObject;  ///< switched on at purchase, in order
    WeakRef<Animator> AnimController;             ///< the price pad's controller
    int Cost = 0;                                 ///< price still to pay
    WeakRef<GameObject> Passive;                  ///< the price pad
    WeakRef<GameObject> Active;                   ///< the shelf itself
    int ID = 0;                                   ///< makes its saved keys unique
    game::ItemType CurrentItem = game::ItemType::ComicBook;  ///< the kind it holds and accepts
    /// The slots, in filling order; their number is the shelf's capacity.
    std::vector<WeakRef<game::ItemPlacer>> ItemPlacerList;
    std::vector<WeakRef<Item>> Items;          ///< landed items, in landing order; the last goes first
    std::vector<WeakRef<Customer>> Customers;  ///< customers sent here and still shopping
    WeakRef<GameObject> AITarget;              ///< where customers and employees stand
    int CustomerCapacity = 1;                  ///< customers that may be sent here at once
    // Kept public for the state dump and tests.
    std::vector<WeakRef<Character>> _characters;  ///< inside the trigger volume, no duplicates
    /// What each of _characters is as a customer (null for the others), read once at its entry:
    /// a pass visits everyone inside, and asking each one again is a look at an object that a
    /// crowd has long pushed out of the cache.
    std::vector<Customer*> _customerOf;
    std::string _itemCount, _itemTypeInt, _currentstateInt, _costInt;
    InteractableState CurrentState = InteractableState::Passive;
    WeakRef<UiText> TxtCost;
    WeakRef<UIShelfCanvas> ShelfCanvas;  ///< its "FULL" sign
    WeakRef<ParticleEffect> MoneyVfx;
    TweenId _tween = 0;
    /// On the pad, grows with the part of the price paid (presentation only; may be absent).
    WeakRef<GameObject> PadFill;

    // ---- station protocol ----------------------------------------------------------------------
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;

    /// Shows the state's objects, and saves. Active: raises OnActiveChanged, switches NextObject
    /// on; a purchase (not isLoad) also pops the shelf up from scale 0 over 0.2 s and plays
    /// MoneyVfx. Passive: shows the price.
    void SetCurrentState(InteractableState newState, bool isLoad);
    void AddCustomerList(Customer* customer);
    void RemoveCustomerList(Customer* customer);
    /// Puts `item` into the first free slot (restoring the stock); nothing without a free slot.
    void AddItemFromItems(Item* item, bool isLoad);
    /// Takes the last landed item and frees its slot; none when the shelf is empty.
    Item* RemoveItemFromItems(Character* character);

    void awake() override;
    void start() override;
    void onDisable() override;
    void onApplicationQuit() override;

private:
    void VInteraction();
    void PassiveInteraction();
    game::ItemPlacer* ChoosePlace();
    /// Writes the shelf's keys and saves them with the frame (a state change, a quit).
    void SaveObjectData();
    /// Writes them for a change of the stock: durable within ContentsSaveSeconds.
    void SaveStock();
    /// Writes the keys without flushing; false (nothing written) while the load restores the
    /// stock, and for a passive shelf (its price waits for the spend's flush).
    bool WriteObjectData();
    void LoadObjectData();
    void OnItemsChanged();
    /// Hands `c` one item of the shelf's kind from its stack into a free slot.
    void TakeFrom(Character& c);

    PaidUnlock _unlock;
    bool _loaded = false;     // the saved state has been read; saves may overwrite it from now on
    bool _restoring = false;  // inside the load: nothing is saved before its end
    // Who was inside when the running pass began (a crowd inside makes many passes a second).
    struct Inside {
        Character* character;
        Customer* customer;
    };
    PassList<Inside> _passInside;
    StepId passStep_;
};

}  // namespace sp::game
