#pragma once
#include <cstdint>

#include "game/frame/GlobalConsts.h"
#include "platform/Event.h"

namespace sp {
class Engine;
}

namespace sp::game {

/// The money balance and the level number, kept in the prefs store. The cache and the event
/// live in the running engine (they survive scene loads). The store is the authority: every
/// read refreshes the cache from it.
class UserData {
public:
    static constexpr const char* _currentLevelKey = GlobalConsts::Keys::CurrentLevelInt;
    static constexpr const char* _currencyKey = GlobalConsts::Keys::CurrencyInt;

    /// The balance: the stored value when there is one, else the cached one (0 at first).
    static int GetCurrency(Engine& engine);
    /// Adds `amount` (or, with `b`, resets the balance to 0), saves and flushes, then raises
    /// OnCurrencyChanged with `amount` as passed, then GameEvents' OnMoneyGained or OnMoneySpent
    /// with what the balance rose or fell by (none for 0 or a reset). The sum saturates at the
    /// 32-bit limits instead of wrapping round.
    static void UpdateCurrency(Engine& engine, int amount, bool b);
    /// The level number: the stored value when there is one, else the cached one (1 at first).
    static int GetLevel(Engine& engine);
    /// Level plus one, saved and flushed at once.
    static void SetNextLevel(Engine& engine);
    /// Raised after every UpdateCurrency with the amount added.
    static Event<int>& OnCurrencyChanged(Engine& engine);

    /// Adds without wrapping: the result is held at the int32 limits.
    static int32_t SaturatingAdd(int32_t a, int32_t b);

private:
    struct State {
        int _currentLevel = 1;
        int _currency = 0;
        Event<int> OnCurrencyChanged;
    };
};

}  // namespace sp::game
