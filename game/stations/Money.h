#pragma once
#include "game/characters/ItemPlacer.h"
#include "game/level/IPoolable.h"
#include "game/stations/IInteractable.h"
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp::game {

class CashRegister;

/// One bill. Collectable bills lie on the register's money slots until the player walks over
/// them; decorative ones only fly from the player to a price pad. Both kinds live in the pools;
/// a bill placed in the scene (a starting pile) lies on no register and comes from no pool.
///
/// The pick-up (the player only, once): the bill shakes and shrinks to nothing over the player's
/// TakeItemDuration with its TakeItemEase, its PickupVolume switched off at once. When it has
/// shrunk, the balance grows by MoneyAmount; its slot, if it has one, is free again; it leaves
/// its register's Moneys, if it lies on one, and that register's count of bills is written in the
/// same flush as the balance, so a killed game never finds the money twice; it goes back to the
/// pool (a scene bill is simply switched off).
class Money : public Component, public IInteractable, public IPoolable {
public:
    /// What one bill is worth; the same for every bill, never changed.
    static constexpr int MoneyAmount = 10;

    /// The register it lies on or flies to (none while pooled, for a decorative note, or for a
    /// bill placed in the scene).
    WeakRef<game::CashRegister> CashRegister;
    /// The money slot it occupies.
    WeakRef<game::ItemPlacer> ItemPlacer;
    /// The trigger volume the player picks it up through; switched off while it is being picked
    /// up, on again when the pool hands the bill out.
    WeakRef<Collider> PickupVolume;

    /// The pick-up (see the class comment).
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* /*character*/) override {}

    /// Back in the pool: on no register, in no slot, and free to be picked up by its next user.
    void ResetForPool() override;

    /// Whether a pick-up has begun (and not yet come back from the pool).
    bool pickingUp() const { return _pickingUp; }

private:
    /// The end of the pick-up: the money, the slot, the register, the pool.
    void Collected();

    bool _pickingUp = false;
};

}  // namespace sp::game
