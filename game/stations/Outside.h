#pragma once
#include "game/stations/IInteractable.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class Character;

/// A zone outside the store: OutsideObject shows while the player stands in it and hides when
/// the player leaves. Other characters change nothing.
class Outside : public Component, public IInteractable {
public:
    WeakRef<GameObject> OutsideObject;

    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;
};

}  // namespace sp::game
