#pragma once
#include "platform/Component.h"

namespace sp::game {

/// Removes its object `delay` seconds after its first frame (short-lived effects).
class AutoDestroy : public Component {
public:
    float delay = 1.0f;
    void start() override;
};

}  // namespace sp::game
