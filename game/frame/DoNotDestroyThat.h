#pragma once
#include "platform/Component.h"
#include "platform/Engine.h"

namespace sp::game {

/// Keeps its object alive across scene loads.
class DoNotDestroyThat : public Component {
public:
    void awake() override { engine().dontDestroyOnLoad(gameObject()); }
};

}  // namespace sp::game
