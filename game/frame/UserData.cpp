#include "game/frame/UserData.h"

#include <limits>

#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace sp::game {

int32_t UserData::SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int UserData::GetCurrency(Engine& engine) {
    auto& s = engine.statics<State>();
    if (engine.prefs().hasKey(_currencyKey)) s._currency = engine.prefs().getInt(_currencyKey);
    return s._currency;
}

void UserData::UpdateCurrency(Engine& engine, int amount, bool b) {
    auto& s = engine.statics<State>();
    GetCurrency(engine);
    s._currency = SaturatingAdd(s._currency, amount);
    if (b) s._currency = 0;
    engine.prefs().setInt(_currencyKey, s._currency);
    engine.prefs().flush();
    s.OnCurrencyChanged.raise(amount);
}

int UserData::GetLevel(Engine& engine) {
    auto& s = engine.statics<State>();
    if (engine.prefs().hasKey(_currentLevelKey)) s._currentLevel = engine.prefs().getInt(_currentLevelKey);
    return s._currentLevel;
}

void UserData::SetNextLevel(Engine& engine) {
    auto& s = engine.statics<State>();
    GetLevel(engine);
    s._currentLevel = SaturatingAdd(s._currentLevel, 1);
    engine.prefs().setInt(_currentLevelKey, s._currentLevel);
    engine.prefs().flush();
}

Event<int>& UserData::OnCurrencyChanged(Engine& engine) { return engine.statics<State>().OnCurrencyChanged; }

}  // namespace sp::game
