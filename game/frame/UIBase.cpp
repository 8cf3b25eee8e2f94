/*
 * Builds the click listener that screens share, bound to both the component and the returned
 * subscription.
 */
#include "game/frame/UIBase.h"

#include "game/frame/GameEvents.h"
#include "platform/Ui.h"

namespace sp::game {

ScopedSubscription UIBase::listenToButton(UiButton& button, std::function<void()> handler) {
    // Held weakly: once the button is destroyed the announcement is skipped, but the handler still
    // runs.
    WeakRef<UiButton> pressed(&button);
    return button.onClick.subscribe(
        [this, pressed, handler = std::move(handler)] {
            if (pressed) GameEvents::Of(engine()).OnButtonPressed.raise(pressed->gameObject()->name());
            handler();
        },
        this);
}

}  // namespace sp::game
