/*
 * Keeps the money text in step with the balance through its change event; awake() has to subscribe
 * before start() raises that event, or the first text would not be written.
 */
#include "game/ui/UIAlwaysOnGroup.h"

#include "game/frame/UserData.h"
#include "game/ui/FormatMoneyText.h"
#include "platform/Engine.h"

namespace sp::game {

void UIAlwaysOnGroup::awake() {
    currencyChanged_ =
        UserData::OnCurrencyChanged(engine()).subscribe([this](int amount) { OnCurrencyChanged(amount); }, this);
}

void UIAlwaysOnGroup::start() { UserData::UpdateCurrency(engine(), 0, false); }

void UIAlwaysOnGroup::onApplicationQuit() { currencyChanged_.reset(); }

void UIAlwaysOnGroup::OnCurrencyChanged(int /*amount*/) {
    if (TxtCurrency) TxtCurrency->text = FormatMoneyText(UserData::GetCurrency(engine()));
}

}  // namespace sp::game
