#pragma once

namespace sp::game {

class ManagerBase;

/// A small state object of a state machine (characters, camera). A fresh one is made for every
/// transition and dropped after its exit.
class StateBase {
public:
    virtual ~StateBase() = default;
    virtual void EnterState(ManagerBase* managerBase) = 0;
    virtual void UpdateState() = 0;
    virtual void ExitState() = 0;
};

}  // namespace sp::game
