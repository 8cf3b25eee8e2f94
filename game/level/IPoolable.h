#pragma once

namespace sp::game {

/// A piece of a pooled object that must not carry anything of one use into the next. The pools
/// call ResetForPool on every such component of an object, and of the objects under it, when the
/// object comes back; everything that still ran for it has been stopped just before.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void ResetForPool() = 0;
};

}  // namespace sp::game
