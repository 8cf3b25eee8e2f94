#pragma once
#include <string>

#include "game/stations/IInteractable.h"
#include "game/stations/PaidUnlock.h"
#include "platform/Component.h"
#include "platform/TweenSystem.h"
#include "platform/WeakRef.h"

namespace sp {
class Animator;
class UiText;
}  // namespace sp

namespace sp::game {

class Character;
class Machine;

/// The pad beside a machine that buys the machine's next level, with the price pad count-down
/// (the upgrade pads' rules: only the player, "KucukAnim", no count-down without money or at the
/// top level). Four purchases take it from level 1 to 5:
///
///   level 1 -> 2   interval 2 s shorter     next price _cost + 250
///   level 2 -> 3   capacity 10              next price _cost + 500
///   level 3 -> 4   interval 2 s shorter     next price _cost + 750
///   level 4 -> 5   capacity 10              "MAX": no more money taken
///
/// (A pad that the scene starts at level 0 buys level 1 for nothing, at price 0.)
///
/// Saved under its ID: the level and the price still to pay. Every spend writes them before the
/// balance's flush, and the spend that completes a price writes what it buys (the pad's next level
/// and price, the machine's new interval and capacity) into that same flush, so a kill at any
/// moment leaves the money and the levels bought consistent. Each time the pad is enabled it
/// reads them back and gives the machine the change of its level once more; the machine's own
/// saved interval and capacity, applied at the end of its load, prevail.
class UpgradeMachine : public Component, public IInteractable {
public:
    UpgradeMachine();

    WeakRef<game::Machine> Machine;    ///< the machine this pad upgrades
    int UpgradeCount = 1;              ///< the machine's level, 1 to 5
    int Cost = 350;                    ///< price of the next level; while counting, what is left
    WeakRef<Animator> AnimController;  ///< the pad's controller ("KucukAnim", "isTrue")
    int _cost = 0;                     ///< the base price: Cost when the pad was created
    WeakRef<UiText> TxtCost;           ///< the price, or "MAX"
    TweenId _tween = 0;                ///< the running count-down
    int ID = 0;                        ///< makes its saved keys unique
    std::string _upgradeCount, _costInt;
    /// Shows the level ("LV 3"); presentation only, may be absent.
    WeakRef<UiText> TxtLevel;

    // ---- station protocol ----------------------------------------------------------------------
    /// The player starts a count-down while the level is 4 or lower: all of Cost when the money
    /// covers it, else as much as there is (nothing at all without money).
    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    /// The player leaving with more than 3 left stops the count-down where it is.
    void EndInteraction(Character* character) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationQuit() override;

    /// What buying the next level from `level` does.
    struct Purchase {
        int Level = 0;          ///< the level bought
        int ProduceItem = 0;    ///< seconds added to the machine's interval (0 or -2)
        bool Capacity = false;  ///< the machine's capacity becomes kUpgradedCapacity
        bool Max = false;       ///< the top level: the label shows "MAX"
        int NextCost = 0;       ///< the price of the level after it (unused at the top)
    };
    Purchase PurchaseFrom(int level) const;

    static constexpr int kTopLevel = 5;
    static constexpr int kUpgradedCapacity = 10;

private:
    /// Cost = i, and the label shows it in the money text format.
    void UpgradeCost(int i);
    /// The label shows "MAX".
    void UpgradeCost();
    /// Writes the level and the price under their keys, without flushing.
    void SaveUpgradeCount();
    void LoadUpgaradeCount();

    /// The count-down brought Cost to 0: the next level is bought.
    void BuyLevel();
    /// Writes the keys as `p` leaves them, the pad's and the machine's, without flushing.
    void SavePurchase(const Purchase& p);
    void ShowLevel();

    PaidUnlock _unlock;
    bool _awoken = false;  // keys built: saves may run from here on
};

}  // namespace sp::game
