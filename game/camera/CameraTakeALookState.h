#pragma once
#include "game/camera/CameraBaseState.h"

namespace sp::game {

/// A camera state that only holds its inputs and does nothing; no game flow switches to it.
class CameraTakeALookState : public CameraBaseState {
public:
    using CameraBaseState::CameraBaseState;

    void EnterState(ManagerBase*) override {}
    void UpdateState() override {}
    void ExitState() override {}
    const char* name() const override { return "CameraTakeALookState"; }
};

}  // namespace sp::game
