#pragma once
#include "game/frame/UIBase.h"
#include "platform/Event.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The money display and the settings button, shown from the main menu on.
/// BtnSettings has no game behaviour: the front end opens its own settings panel.
class UIAlwaysOnGroup : public UIBase {
public:
    WeakRef<UiText> TxtCurrency;
    WeakRef<UiButton> BtnSettings;

    /// Subscribes OnCurrencyChanged to the balance's change event. The event outlives scene
    /// loads; the subscription ends with this group.
    void awake() override;
    /// Announces the unchanged balance (UpdateCurrency(0, false)), so the display shows the
    /// saved money from the first frame.
    void start() override;
    /// Unsubscribes.
    void onApplicationQuit() override;

    /// Writes the stored balance, formatted, into TxtCurrency. The amount is ignored: spending
    /// and earning both refresh from the stored total.
    void OnCurrencyChanged(int amount);

private:
    ScopedSubscription currencyChanged_;
};

}  // namespace sp::game
