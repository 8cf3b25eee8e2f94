#pragma once
#include <string>
#include <vector>

#include "game/characters/ItemType.h"
#include "game/frame/GameState.h"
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
class ComponentRegistry;
class GameObject;
class ParticleEffect;
class UiText;
}  // namespace sp

namespace sp::game {

class Character;
class Item;
class UIShelfCanvas;

/// A production machine: makes one kind of item every _produceItemDuration seconds while the
/// game is in play, piles the items on itself up to _capacity, and hands the top of the pile to
/// the characters standing in it, one item each per pass. Bought with the price pad count-down.
///
/// Saved under its ID: price, state, the pile (count and kind), interval and capacity: at every
/// state change, at every change of the pile, when disabled and at quit. At start the saved pile
/// is put back with new pool items. A state change is durable with the frame that made it, a
/// change of the pile within GlobalConsts::ContentsSaveSeconds, so a kill at any moment finds
/// the pile that stood on the machine at most that long before.
class Machine : public Component, public IInteractable {
public:
    Machine();

    Event<> OnActiveChanged;  ///< raised when it becomes active (also when loaded active)
    Event<> OnPlayerIn;       ///< raised when the player enters the active machine
    std::vector<WeakRef<GameObject>> NextObject;  ///< switched on at purchase, in order
    WeakRef<GameObject> AITarget;                 ///< where employees stand to collect
    WeakRef<Animator> AnimController;             ///< the price pad's controller
    int Cost = 0;                                 ///< price still to pay
    WeakRef<GameObject> Passive;                  ///< the price pad
    WeakRef<GameObject> Active;                   ///< the machine itself
    WeakRef<UiText> TxtCost;
    InteractableState CurrentState = InteractableState::Passive;
    game::ItemType Type = game::ItemType::None;  ///< what it makes
    int ID = 0;                                  ///< makes its saved keys unique
    /// Where the next item goes: the pile's base plus the heights of the items on it.
    WeakRef<GameObject> ItemPlacer;
    std::vector<WeakRef<Item>> Items;  ///< the pile, bottom first
    WeakRef<ParticleEffect> MoneyVfx;
    WeakRef<UIShelfCanvas> Canvas;  ///< its "FULL" sign
    /// On the pad, grows with the part of the price paid (presentation only; may be absent).
    WeakRef<GameObject> PadFill;

    // ---- station protocol ----------------------------------------------------------------------
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;

    /// Shows the state's objects, and saves. Active: raises OnActiveChanged, (re)starts
    /// production when in play, switches NextObject on; a purchase (not isLoad) also pops the
    /// machine up from scale 0 over 0.2 s and plays MoneyVfx. Passive: shows the price.
    void SetCurrentState(InteractableState newState, bool isLoad);
    void UpdateCapacity(int capacity) { _capacity = capacity; }
    /// Adds `f` seconds to the production interval (the upgrade pad passes -2), see
    /// ProduceItemAfter.
    void UpdateProduceItem(int f) { _produceItemDuration = ProduceItemAfter(f); }
    /// The interval UpdateProduceItem(f) leaves: shortening stops at kShortestProduceItem, so two
    /// upgrades of a machine that starts at 4 s or less never leave it producing every frame.
    int ProduceItemAfter(int f) const;
    /// Writes an interval and a capacity under the machine's keys without flushing: an upgrade
    /// that is being paid for, made durable by the payment's flush (UserData::UpdateCurrency).
    void SaveUpgrade(int produceItemDuration, int capacity);

    void awake() override;
    void start() override;
    void onDisable() override;
    void onApplicationQuit() override;

protected:
    /// One production step: an item onto the pile when active and not full; always re-armed.
    void ProduceItem();

private:
    void InvokeInteraction();
    void PassiveInteraction();
    void AddItems(Item* item, bool isLoad);
    void RemoveItems(Item* item, Character* character);
    void OnItemsChanged();
    /// Writes the machine's keys and saves them with the frame (a state change, a quit).
    void SaveObjectData();
    /// Writes them for a change of the pile: durable within ContentsSaveSeconds.
    void SavePile();
    /// Writes the keys without flushing; false (nothing written) while the load restores the pile.
    bool WriteObjectData();
    void LoadObjectData();
    void OnGameStateChanged(GameState newState);
    /// Moves ItemPlacer along world up.
    void moveItemPlacer(float dy);
    /// Seconds until the next production step: the interval, but never less than one physics
    /// step, whatever the scene says.
    double productionDelay() const;

public:
    // Scene data and saved keys, kept public for the scene files, the state dump and tests.
    float _removeItemDuration = 0.5f;  ///< seconds between hand-over passes
    int _capacity = 0;                 ///< the most the pile holds through production
    int _produceItemDuration = 0;      ///< whole seconds between production steps
    std::vector<WeakRef<Character>> _characters;  ///< inside the trigger volume, no duplicates
    std::string _itemCount, _itemTypeInt, _currentstateInt, _costInt, _produceItemInt, _capacityInt;
    TweenId _tween = 0;

private:
    PaidUnlock _unlock;
    ScopedSubscription _stateSub;  ///< the game-state broadcast, from the first frame to quit
    bool _loaded = false;     // the saved state has been read; saves may overwrite it from now on
    bool _restoring = false;  // inside the load: nothing is saved before its end
    PassList<Character*> _passInside;  // who a hand-over pass visits
    StepId interactionStep_, produceStep_;
};

/// The saved pile a machine restores at most, whatever the save says (a pile may outgrow the
/// capacity, but not without bound).
inline constexpr int kMostRestoredPile = 1000;

/// The shortest whole-second interval an upgrade leaves a machine at.
inline constexpr int kShortestProduceItem = 1;

}  // namespace sp::game
