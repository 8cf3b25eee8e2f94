/*
 * Keeps two saved integers, read through the prefs store and written back at once. Both writers
 * first call their getter, so the copy in the engine's statics matches the store, then add with
 * saturation, save and flush. Balance listeners are told only after the flush.
 */
#include "game/frame/UserData.h"

#include <algorithm>
#include <limits>

#include "game/frame/GameEvents.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace sp::game {

int32_t UserData::SaturatingAdd(int32_t a, int32_t b) {
    // Widened first, because overflow of a signed 32-bit sum is undefined.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int UserData::GetCurrency(Engine& engine) {
    auto& s = engine.statics<State>();
    s._currency = engine.prefs().getInt(_currencyKey, s._currency);  // one lookup: absent keeps the cache
    return s._currency;
}

void UserData::UpdateCurrency(Engine& engine, int amount, bool b) {
    auto& s = engine.statics<State>();
    // Also refreshes s._currency, so the addition below starts from the stored balance.
    const int before = GetCurrency(engine);
    s._currency = SaturatingAdd(s._currency, amount);
    if (b) s._currency = 0;
    engine.prefs().setInt(_currencyKey, s._currency);
    engine.flushPrefs();
    s.OnCurrencyChanged.raise(amount);

    // For the front ends: what the balance really did. A reset is neither gain nor spending.
    if (b) return;
    // Measured from the balance, not `amount`: 2147483640 plus 100 stops at 2147483647, a gain of
    // 7.
    const int64_t change = int64_t(s._currency) - before;
    // Needed for one case: INT_MIN added to 0 is a drop of 2147483648, reported as 2147483647.
    const auto clamp = [](int64_t v) { return int(std::min<int64_t>(v, std::numeric_limits<int>::max())); };
    GameEvents& events = GameEvents::Of(engine);
    if (change > 0) events.OnMoneyGained.raise(clamp(change));
    else if (change < 0) events.OnMoneySpent.raise(clamp(-change));
}

int UserData::GetLevel(Engine& engine) {
    auto& s = engine.statics<State>();
    s._currentLevel = engine.prefs().getInt(_currentLevelKey, s._currentLevel);
    return s._currentLevel;
}

void UserData::SetNextLevel(Engine& engine) {
    auto& s = engine.statics<State>();
    // Called for its refresh of the cache; the result isn't needed.
    GetLevel(engine);
    s._currentLevel = SaturatingAdd(s._currentLevel, 1);
    engine.prefs().setInt(_currentLevelKey, s._currentLevel);
    engine.flushPrefs();
}

Event<int>& UserData::OnCurrencyChanged(Engine& engine) { return engine.statics<State>().OnCurrencyChanged; }

}  // namespace sp::game
