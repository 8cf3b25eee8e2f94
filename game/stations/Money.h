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
/// them; decorative ones only fly from the player to a price pad. Both kinds live in the pools.
///
/// First cut: what the pools and the paid unlock need. The pick-up and the register's side
/// come with the register.
class Money : public Component, public IInteractable, public IPoolable {
public:
    /// What one bill is worth; the same for every bill, never changed.
    static constexpr int MoneyAmount = 10;

    /// The register it lies on (none while pooled or flying as a decorative note).
    WeakRef<game::CashRegister> CashRegister;
    /// The money slot it occupies.
    WeakRef<game::ItemPlacer> ItemPlacer;
    /// The trigger volume the player picks it up through; switched off while it is being picked
    /// up, on again when the pool hands the bill out.
    WeakRef<Collider> PickupVolume;

    void Interaction(Character* /*character*/) override {}
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* /*character*/) override {}

    /// Back in the pool: on no register and in no slot.
    void ResetForPool() override;
};

}  // namespace sp::game
