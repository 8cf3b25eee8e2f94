#include "game/ui/UIAlwaysOnGroup.h"

#include "game/frame/UserData.h"
#include "game/ui/FormatMoneyText.h"
#include "platform/Engine.h"

namespace sp::game {

void UIAlwaysOnGroup::awake() {
    currencyChanged_ = UserData::OnCurrencyChanged(engine()).add([this](int amount) { OnCurrencyChanged(amount); }, this);
}

void UIAlwaysOnGroup::start() { UserData::UpdateCurrency(engine(), 0, false); }

void UIAlwaysOnGroup::onApplicationQuit() { unsubscribe(); }

void UIAlwaysOnGroup::onDestroy() { unsubscribe(); }

void UIAlwaysOnGroup::unsubscribe() {
    UserData::OnCurrencyChanged(engine()).remove(currencyChanged_);
    currencyChanged_ = 0;
}

void UIAlwaysOnGroup::OnCurrencyChanged(int /*amount*/) {
    if (TxtCurrency) TxtCurrency->text = FormatMoneyText(UserData::GetCurrency(engine()));
}

}  // namespace sp::game
