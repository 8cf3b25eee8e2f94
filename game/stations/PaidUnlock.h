#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/stations/InteractableState.h"
#include "platform/TweenSystem.h"
#include "platform/WeakRef.h"

namespace sp {
class Animator;
class Component;
class GameObject;
class ParticleEffect;
class UiText;
}  // namespace sp

namespace sp::game {

class Character;

/// The price count-down of a pad that is bought by standing on it: machines, shelves, poker
/// tables, the three staff pads and (one level at a time) the machine upgrade pads.
///
/// It is written once here and driven by the station's own fields: the station hands it its
/// `Cost`, `_tween`, `AnimController` and `TxtCost` at construction and the count-down reads and
/// writes them in place, so the station keeps its fields, names and saved keys. What differs
/// between the kinds is data (Rules) and a few small hooks (Hooks). A station bought once also hands it
/// its price pad, state, saved keys and pad fill (Bought): the count-down then knows where the
/// bills land and what a spend writes, and SaveState and LoadState keep the price and the state
/// under the station's keys.
///
/// One run (Start):
///  - only a live Player pays; anyone else makes Start do nothing;
///  - the pad's controller plays Rules::AnimState;
///  - with the balance B and the price P: B >= P counts Cost down to 0, otherwise to P - B (the
///    whole balance goes and the rest stays), over Duration(P, B < P, Rules::SlowWhenShort);
///  - every frame in which Cost changed: the station's keys are written (Hooks::SaveSpend), the
///    difference is spent with UserData::UpdateCurrency (whose flush makes both durable
///    together), TxtCost shows the new price, one decorative bill flies from the payer's back to
///    the pad, and GameEvents::OnPadCountingDown is raised with the price still to pay;
///  - at the end the controller's "isTrue" goes false; when Cost is 0, Hooks::Paid runs and then
///    GameEvents::OnPurchaseCompleted is raised with the station's object name.
/// A run started while an earlier one still runs (the player came back before a count-down of
/// 3 or less had finished) replaces it: two runs would charge the same price twice.
///
/// Leaving (Leave) stops the run by Rules::Leave. The count-down dies quietly with its station.
class PaidUnlock {
public:
    /// What leaving the pad does while it is not bought yet.
    enum class LeaveRule {
        /// Anyone leaving: with more than 3 left the run is killed where it stands; "isTrue" goes
        /// false in any case. With 3 or less the run goes on to its end (machines, shelves, tables).
        AnyoneStopsAboveThree,
        /// Only the player counts: as above, and with more than 3 left the payer is also
        /// forgotten (Hooks::ForgetPayer) (the staff pads).
        PlayerStopsAboveThreeAndIsForgotten,
        /// Only the player counts, and only with more than 3 left is anything done: kill and
        /// "isTrue" false (the machine upgrade pads).
        PlayerStopsOnlyAboveThree,
    };

    struct Rules {
        const char* AnimState = "Anim";  ///< the pad controller's state while counting
        /// With too little money the durations swap: 0.5 s above 10, 2 s for 1 to 9.
        bool SlowWhenShort = false;
        float BillJumpPower = 1.0f;  ///< height of the flying bills' jump
        /// No count-down at all when the money covers nothing (the balance is below 1).
        bool PartialNeedsMoney = false;
        LeaveRule Leave = LeaveRule::AnyoneStopsAboveThree;
    };
    /// Machines and shelves.
    static constexpr Rules kStationPad{"Anim", false, 1.0f, false, LeaveRule::AnyoneStopsAboveThree};
    /// Poker tables.
    static constexpr Rules kTablePad{"Anim", true, 0.5f, false, LeaveRule::AnyoneStopsAboveThree};
    /// The cashier, HR office and manager office pads.
    static constexpr Rules kStaffPad{"Anim", true, 0.5f, false, LeaveRule::PlayerStopsAboveThreeAndIsForgotten};
    /// The machine upgrade pads.
    static constexpr Rules kUpgradePad{"KucukAnim", false, 1.0f, true, LeaveRule::PlayerStopsOnlyAboveThree};

    struct Hooks {
        /// Where the bills land (the upgrade pad itself; a station bought once: its price pad).
        /// None: no bills fly.
        std::function<GameObject*()> BillTarget{};
        /// Writes the station's price and state under its keys, without flushing: the spend that
        /// follows flushes them together with the balance. Empty: nothing written (a station
        /// bought once: SaveState).
        std::function<void()> SaveSpend{};
        /// The run ended with nothing left to pay: the purchase.
        std::function<void()> Paid{};
        /// The payer is to be forgotten (LeaveRule::PlayerStopsAboveThreeAndIsForgotten).
        std::function<void()> ForgetPayer{};
    };

    /// The fields of a station bought once (machines, shelves, tables, staff pads) that the
    /// count-down uses besides the price: the price pad, where the bills land; the state and the
    /// two keys it is saved under with the price (`_costInt`, `_currentstateInt`, built before
    /// the first save); the pad's fill (see ShowCost).
    struct Bought {
        WeakRef<GameObject>& Passive;
        InteractableState& CurrentState;
        const std::string& CostKey;
        const std::string& StateKey;
        WeakRef<GameObject>& PadFill;
    };

    /// `cost`, `tween`, `animController` and `txtCost` are fields of `station`, which owns this
    /// count-down; they must live as long as it does.
    PaidUnlock(Component& station, int& cost, TweenId& tween, WeakRef<Animator>& animController,
               WeakRef<UiText>& txtCost, Rules rules, Hooks hooks);
    /// A station bought once, whose fields `bought` are: the bills land on its Passive pad, and
    /// every spend writes the price and the state (SaveState). Hooks::BillTarget and
    /// Hooks::SaveSpend, when given, take their place.
    PaidUnlock(Component& station, int& cost, TweenId& tween, WeakRef<Animator>& animController,
               WeakRef<UiText>& txtCost, Bought bought, Rules rules, Hooks hooks);

    /// The count-down time for a price: 0 s at exactly 10 or at 0 and below; above 10, 2 s (0.5 s
    /// when money is short and the rules say so); 1 to 9, 0.5 s (then 2 s).
    static float Duration(int price, bool moneyShort, bool slowWhenShort);

    /// One run paid by `payer` (see the class comment).
    void Start(Character* payer);
    /// `character` left the pad while the station is not bought (see LeaveRule).
    void Leave(Character* character);

    /// Writes Cost on TxtCost as a plain decimal number and sizes the pad's fill.
    void ShowCost();
    /// Remembers the current Cost as the full price (the scene's), which the fill measures
    /// against. Stations call it at creation, before their saved price is read.
    void RememberFullPrice();
    /// The part of the full price paid, 0..1. Bought::PadFill, the object on the pad that shows
    /// it (optional), is scaled on x and z from 0 (nothing paid; it is switched off) to 1.
    float PaidFraction() const;

    /// A station bought once, at its state change: the price pad (Bought::Passive) shows with the
    /// price while not `bought`, and is switched off once bought.
    void ShowPad(bool bought);
    /// A station bought once that has become active: every object of `next` is switched on, in
    /// order; a purchase (not `isLoad`) also grows `popUp` from scale 0 to 1 over 0.2 s and plays
    /// `vfx`. Either may be none.
    void ShowPurchase(const std::vector<WeakRef<GameObject>>& next, GameObject* popUp, ParticleEffect* vfx,
                      bool isLoad);
    /// A station bought once: writes Cost and the state under its keys, without flushing.
    void SaveState();
    /// A station bought once: reads back what SaveState wrote. Cost and the state each take
    /// their saved value when their key exists and holds one this game writes (a price of 0 or
    /// more, a known state); otherwise the scene's stays.
    void LoadState();

    /// Whether the latest run is still counting.
    bool Running() const;
    const Rules& rules() const { return rules_; }

private:
    struct Run {
        int prevCost = 0;
        WeakRef<Character> payer;
    };
    void OnCount(Run& run, int value);
    void OnEnd();
    void LaunchBill(Character* payer);
    void SetFlag(bool value);

    Component& station_;
    int& cost_;
    TweenId& tween_;
    WeakRef<Animator>& animController_;
    WeakRef<UiText>& txtCost_;
    WeakRef<GameObject>* padFill_ = nullptr;
    WeakRef<GameObject>* passive_ = nullptr;  // the rest of Bought; none for the upgrade pads
    InteractableState* state_ = nullptr;
    const std::string* costKey_ = nullptr;
    const std::string* stateKey_ = nullptr;
    Rules rules_;
    Hooks hooks_;
    int fullCost_ = 0;
};

}  // namespace sp::game
