#pragma once
#include <functional>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"

namespace sp {
class UiButton;
}

namespace sp::game {

/// Base of screen groups, panels and world canvases: shown and hidden as a whole.
class UIBase : public Component {
public:
    /// Shows or hides this component's own object with everything under it.
    void Activate(bool activate) { gameObject()->setActive(activate); }

protected:
    /// Listens to clicks of `button`: each click announces itself (GameEvents::OnButtonPressed,
    /// with the button object's name), then runs `handler`. The listener is owned by this
    /// component, so it is never called once the component is gone, and it is removed when the
    /// returned subscription dies (keep it as a member: a button may outlive the component).
    ScopedSubscription listenToButton(UiButton& button, std::function<void()> handler);
};

}  // namespace sp::game
