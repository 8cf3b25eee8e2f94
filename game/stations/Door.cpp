#include "game/stations/Door.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/characters/Character.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"

namespace sp::game {

void Door::Interaction(Character* character) {
    if (!character) return;
    if (std::find(_characters.begin(), _characters.end(), character) != _characters.end()) return;
    _characters.emplace_back(character);
    if (isDoorOpen) return;

    // Away from whoever opens it: leaves swing to the side the character is not on.
    const float side = character->gameObject()->position().z > gameObject()->position().z ? 1.0f : -1.0f;
    swing(Left, side * kOpenAngle);
    swing(Right, -side * kOpenAngle);
    isDoorOpen = true;
}

void Door::EndInteraction(Character* character) {
    if (!character) return;
    auto it = std::find(_characters.begin(), _characters.end(), character);
    if (it == _characters.end()) return;
    _characters.erase(it);
    // Someone destroyed in the doorway never says it left; it must not hold the door open.
    std::erase_if(_characters, [](const WeakRef<Character>& c) { return !c; });
    if (!_characters.empty() || !isDoorOpen) return;
    swing(Left, 0.0f);
    swing(Right, 0.0f);
    isDoorOpen = false;
}

void Door::swing(const WeakRef<GameObject>& leaf, float degrees) {
    GameObject* obj = leaf.get();
    if (!obj) return;
    const glm::quat to = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    engine().tweens().rotate(*obj, to, kSwingDuration, true);
}

}  // namespace sp::game
