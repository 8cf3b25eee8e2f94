#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sp::game {

/// Base of screen groups, panels and world canvases: shown and hidden as a whole.
class UIBase : public Component {
public:
    /// Shows or hides this component's own object with everything under it.
    void Activate(bool activate) { gameObject()->setActive(activate); }
};

}  // namespace sp::game
