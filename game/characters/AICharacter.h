#pragma once
#include <cmath>

#include "game/characters/Character.h"

namespace sp::game {

/// A character steered by a target point (customers, employees, the cashier). Setting a target
/// away from where it stands starts path following from scratch, also while it is walking; it
/// counts as arrived within 0.1 of the target on both x and z, whatever the height.
class AICharacter : public Character {
public:
    /// Raised by every SetTarget, after Target and LookAtTarget are stored.
    Event<> OnTargetChanged;

    /// Character's creation step, then its own target handler is subscribed.
    void awake() override;

    /// True while 0.1 or more from Target on x or z (height ignored), judged by where the body is
    /// headed when a move of this physics step is still to land. Final: the walk judges its
    /// arrival by the same rule (awayFrom) from the place its move has just sent the body to.
    bool CheckInput() final;
    /// Whether a body headed to `p` is 0.1 or more from Target on x or z.
    bool awayFrom(const glm::vec3& p) const {
        return !(std::abs(p.x - Target.x) < 0.1f && std::abs(p.z - Target.z) < 0.1f);
    }
    /// Path following (AIMoveState) towards Target.
    std::shared_ptr<CharacterMainBaseState> walkState() override;
    /// Stores both, then raises OnTargetChanged.
    void SetTarget(glm::vec3 target, GameObject* lookTarget) override;

private:
    /// Away from the new target: a fresh path-following state.
    void HandleTargetChanged();

    ScopedSubscription targetChangedSub_;
};

}  // namespace sp::game
