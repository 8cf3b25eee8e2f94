#pragma once
#include "game/camera/CameraBaseState.h"

namespace sp::game {

/// Keeps the camera at the target's world position plus the offset, with no smoothing. The
/// camera's rotation is never touched: it keeps the orientation the scene gives it.
class CameraKeepFollowingState : public CameraBaseState {
public:
    using CameraBaseState::CameraBaseState;

    void EnterState(ManagerBase*) override {}
    /// Moves the camera; does nothing when the target or the camera is gone.
    void UpdateState() override;
    void ExitState() override {}
    const char* name() const override { return "CameraKeepFollowingState"; }
};

}  // namespace sp::game
