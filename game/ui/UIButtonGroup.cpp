/*
 * Subscribes each set button's handler and holds the subscriptions in clicks_.
 */
#include "game/ui/UIButtonGroup.h"

namespace sp::game {

void UIButtonGroup::awake() {
    for (ButtonHandler& b : buttons())
        if (b.button) clicks_.push_back(listenToButton(*b.button, std::move(b.handler)));
}

}  // namespace sp::game
