#pragma once
#include <array>
#include <functional>

#include "platform/WeakRef.h"

namespace sp {
class Engine;
class UiImage;
}  // namespace sp

namespace sp::game {

/// One upgrade that a staff panel sells in three levels (the staff's or the player's carrying
/// capacity, or walking speed), written once for both panels. It is driven by the panel's own
/// fields, handed over at construction, so the panels keep their fields, names and keys; what
/// differs is data (Rules) and two hooks.
///
/// Level 0 leaves the characters as their templates made them. A bought level L applies
/// Rules::Values[L - 1] and raises the price by L x Rules::PriceStep, so from the scene's price P
/// the levels cost P, P + 500, P + 1500 (step 500) or P, P + 550, P + 1650 (step 550); level 3
/// shows "MAX" and sells no more. A level saved by an earlier run is applied from P each time
/// (P + L x kRebuildStep), however often the level is loaded: the price the panel shows is the one
/// a fresh start would show.
class StaffUpgrade {
public:
    struct Rules {
        std::array<int, 3> Values;  ///< the value of levels 1, 2 and 3
        int PriceStep = 500;        ///< buying level L adds L x PriceStep to the price
        const char* Name = "";      ///< what is sold, for GameEvents' OnStaffUpgradeBought
    };
    struct Hooks {
        /// Gives the characters the value of a level.
        std::function<void(int value)> Apply;
        /// Writes the price, or "MAX" when `max`, into the price text (the panel's Update...Cost).
        std::function<void(bool max)> ShowPrice;
    };
    static constexpr int kTopLevel = 3;
    /// What a level adds to the starting price when a saved level is applied.
    static constexpr int kRebuildStep = 500;

    StaffUpgrade(int& level, int& price, std::array<WeakRef<UiImage>*, 3> bars, Rules rules, Hooks hooks);

    /// Remembers the current price as the scene's starting price P (once; later calls do nothing).
    void RememberStartPrice();
    /// The saved level once more: level 0 shows the price P; 1 or 2 apply their value, the price
    /// becomes P + L x kRebuildStep; 3 applies its value and shows "MAX". Bar k is green exactly
    /// when the level is at least k. Any other level changes nothing.
    void ApplySaved();
    /// Sells the next level when there is one and the money covers the price: the level, its
    /// value, the next price and the bars change, `save` writes the panel's keys, and only then
    /// the price is paid, so the payment's flush makes the level durable with it. Returns whether
    /// it sold; a refusal changes nothing.
    bool Buy(Engine& engine, const std::function<void()>& save);

    int startPrice() const { return startPrice_; }

    /// Bar colours: white below the bar's level, green from it on.
    static void PaintBars(const std::array<WeakRef<UiImage>*, 3>& bars, int level);

private:
    int& level_;
    int& price_;
    std::array<WeakRef<UiImage>*, 3> bars_;
    Rules rules_;
    Hooks hooks_;
    int startPrice_ = 0;
    bool startKnown_ = false;
};

}  // namespace sp::game
