/*
 * Sells and restores one upgrade by working on the panel's own level and price through references,
 * so a change made here is at once the panel's. ApplySaved and Buy both fix the starting price
 * first, then hand the level's value and the price text out through the hooks and repaint the
 * bars.
 */
#include "game/ui/StaffUpgrade.h"

#include "game/frame/GameEvents.h"
#include "game/frame/UserData.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

StaffUpgrade::StaffUpgrade(int& level, int& price, std::array<WeakRef<UiImage>*, 3> bars, Rules rules, Hooks hooks)
    : level_(level), price_(price), bars_(bars), rules_(rules), hooks_(std::move(hooks)) {}

void StaffUpgrade::RememberStartPrice() {
    if (startKnown_) return;
    startPrice_ = price_;
    startKnown_ = true;
}

void StaffUpgrade::PaintBars(const std::array<WeakRef<UiImage>*, 3>& bars, int level) {
    for (int k = 1; k <= 3; ++k)
        if (UiImage* bar = bars[static_cast<std::size_t>(k - 1)] ? bars[static_cast<std::size_t>(k - 1)]->get() : nullptr)
            bar->color = level >= k ? kGreen : kWhite;
}

void StaffUpgrade::ApplySaved() {
    RememberStartPrice();
    const int level = level_;
    if (level < 0 || level > kTopLevel) return;
    // Level 0 has no entry in Values; level 1 reads index 0.
    if (level > 0 && hooks_.Apply) hooks_.Apply(rules_.Values[static_cast<std::size_t>(level - 1)]);
    // Computed from startPrice_, not from price_, so a repeated call does not add the step twice.
    if (level < kTopLevel) price_ = startPrice_ + level * kRebuildStep;
    if (hooks_.ShowPrice) hooks_.ShowPrice(level == kTopLevel);
    PaintBars(bars_, level);
}

bool StaffUpgrade::Buy(Engine& engine, const std::function<void()>& save) {
    RememberStartPrice();
    // Kept because price_ moves on before the payment: from 500 at level 0 with step 500, 500 is
    // paid while price_ already reads 1000.
    const int price = price_;
    if (UserData::GetCurrency(engine) < price) return false;
    if (level_ < 0 || level_ >= kTopLevel) return false;
    level_ += 1;
    if (hooks_.Apply) hooks_.Apply(rules_.Values[static_cast<std::size_t>(level_ - 1)]);
    price_ += level_ * rules_.PriceStep;
    if (hooks_.ShowPrice) hooks_.ShowPrice(level_ == kTopLevel);
    PaintBars(bars_, level_);
    if (save) save();
    UserData::UpdateCurrency(engine, -price, false);
    GameEvents::Of(engine).OnStaffUpgradeBought.raise(rules_.Name, level_);
    return true;
}

}  // namespace sp::game
