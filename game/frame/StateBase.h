#pragma once
#include <memory>
#include <utility>

namespace sp::game {

class ManagerBase;

/// A small state object of a state machine (characters, camera). A fresh one is made for every
/// transition and dropped after its exit.
///
/// One rule for every machine (a character's two, the camera's), kept by switchState and
/// updateState below: the machine holds its current state by shared pointer, and whoever runs a
/// state's code holds a copy of that pointer while it runs. So a state may replace itself from
/// its own UpdateState, EnterState or ExitState: it is dropped once the code that runs it has
/// returned, never in the middle.
class StateBase {
public:
    virtual ~StateBase() = default;
    virtual void EnterState(ManagerBase* managerBase) = 0;
    virtual void UpdateState() = 0;
    virtual void ExitState() = 0;
};

/// Exits the current state (if any; it is still current while it exits), stores `next` and
/// enters it with `owner`. The old state is dropped after the new one has entered. No test for
/// an unchanged kind: every call is a full transition. A null `next` leaves no state running.
template <class State>
void switchState(std::shared_ptr<State>& current, std::shared_ptr<State> next, ManagerBase* owner) {
    const std::shared_ptr<State> old = current;
    if (old) old->ExitState();
    current = next;
    if (next) next->EnterState(owner);
}

/// Runs the current state's update on a copy, so a state that switches its own machine lives
/// until its update returns.
template <class State>
void updateState(const std::shared_ptr<State>& current) {
    if (const std::shared_ptr<State> running = current) running->UpdateState();
}

}  // namespace sp::game
