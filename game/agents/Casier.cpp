#include "game/agents/Casier.h"

#include "platform/GameObject.h"

namespace sp::game {

void Casier::awake() {
    AICharacter::awake();
    SetTarget(gameObject()->position(), nullptr);
}

}  // namespace sp::game
