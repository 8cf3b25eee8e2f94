#pragma once

namespace sp::game {

/// One movement command: ExecuteIn once when it starts, Execute once per step, ExecuteCon once
/// when it ends, in that order.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void ExecuteIn() = 0;
    virtual void Execute() = 0;
    virtual void ExecuteCon() = 0;
};

}  // namespace sp::game
