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
class Player;
class UIBase;
class UIInGameGroup;

/// What the three staff pads share (the cashier pad, the HR office, the manager office): bought
/// once with the price pad count-down (the staff pads' rules: the payer is the player who
/// entered, slow with too little money, low bills, leaving with more than 3 left forgets the
/// payer), then what each does once bought. They react to the player only, register nowhere and
/// raise no events of their own.
///
/// Saved under two fixed keys (one pad of each kind per level): the price still to pay and the
/// state, written with a flush at the end of every SetCurrentState and at quit, and written
/// before every spend's flush, so a kill never loses a payment or a purchase. Not saved when
/// disabled.
class StaffPad : public Component, public IInteractable {
public:
    StaffPad();

    std::vector<WeakRef<GameObject>> NextObject;  ///< switched on when bought, in order
    InteractableState CurrentState = InteractableState::Passive;
    int Cost = 0;  ///< price still to pay
    std::string _currentstateInt, _costInt;
    WeakRef<GameObject> Passive;  ///< the price pad, shown while not bought; bills land on it
    WeakRef<UiText> TxtCost;      ///< Cost as a plain number
    WeakRef<ParticleEffect> MoneyVfx;
    WeakRef<Animator> AnimController;
    WeakRef<game::Player> _player;  ///< the payer, from its entry until bought or it leaves early
    TweenId _tween = 0;
    /// On the pad, grows with the part of the price paid (presentation only; may be absent).
    WeakRef<GameObject> PadFill;

    // ---- station protocol ----------------------------------------------------------------------
    /// The player on a bought pad opens its panel (the cashier pad has none); on a pad not yet
    /// bought it becomes the payer and a count-down starts. Anyone else changes nothing.
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    /// The player leaving a bought pad closes a panel (see panelOnLeave); leaving a pad not yet
    /// bought stops the count-down with more than 3 left and forgets the payer.
    void EndInteraction(Character* character) override;

    /// Shows the state's objects, then saves with a flush. Active: Passive off, the pad's own
    /// bought look on, NextObject on; a purchase (not isLoad) also plays its effects. Passive:
    /// the price shown, the bought look off.
    void SetCurrentState(InteractableState newState, bool isLoad);

    void awake() override;
    void start() override;
    void onApplicationQuit() override;

protected:
    /// The panel that an entry into the bought pad opens; none: entries do nothing.
    virtual UIBase* panelOnEntry() { return nullptr; }
    /// The panel that leaving the bought pad closes.
    virtual UIBase* panelOnLeave() = 0;
    /// The pad's bought look on or off (the office, the cashier's behaviour).
    virtual void showBought(bool bought) = 0;
    /// What a purchase does besides MoneyVfx (a pop of the office, the HR camera).
    virtual void purchaseEffects() = 0;
    /// The play screen, which holds both panels; none before the screens exist.
    UIInGameGroup* playScreen();
    /// A bought office grows from nothing to its full size over 0.2 s.
    void popUp(GameObject* office);

private:
    void PassiveInteraction();
    void SaveObjectData();
    void LoadObjectData();

    PaidUnlock _unlock;
    bool loaded_ = false;  // the saved state has been read; saves may overwrite it from now on
};

}  // namespace sp::game
