#pragma once
#include <vector>

#include "game/stations/IInteractable.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class Character;

/// A swing door of two leaves. The first character into an empty doorway swings both leaves
/// open away from itself (by 100 degrees about their local vertical axis, over a second);
/// while anyone is in the doorway the leaves stay as they are, and when the last one leaves they
/// swing shut.
class Door : public Component, public IInteractable {
public:
    /// The two leaves, rotated about their local vertical axis; their rest rotation is none.
    WeakRef<GameObject> Left;
    WeakRef<GameObject> Right;
    /// The characters in the doorway, in entry order; no duplicates.
    std::vector<WeakRef<Character>> _characters;
    /// Whether the leaves are open or opening.
    bool isDoorOpen = false;

    /// How far a leaf swings, in degrees, and how long a swing takes, in seconds.
    static constexpr float kOpenAngle = 100.0f;
    static constexpr float kSwingDuration = 1.0f;

    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;

private:
    /// Swings `leaf` to `degrees` about its local vertical axis (a missing leaf: nothing).
    void swing(const WeakRef<GameObject>& leaf, float degrees);
};

}  // namespace sp::game
