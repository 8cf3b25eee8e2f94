#pragma once
#include <memory>

namespace sp {

/// Liveness record shared between an object and every weak reference to it.
/// `target` is cleared when the object is destroyed; the record itself lives on as long as any
/// reference holds it, so a reference can always ask.
struct LifeToken {
    class Object* target = nullptr;
};

/// Base of everything a weak reference can point at (scene objects and components).
/// Not copyable: identity matters, and references track this exact instance.
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->target = nullptr; }

    /// The shared liveness record of this object.
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

    /// True until the engine destroys the object (end of the frame of the destroy request).
    bool alive() const { return token_->target != nullptr; }

protected:
    /// Called by the engine when the object is destroyed; every reference reads as none from now.
    void markDestroyed() { token_->target = nullptr; }
    friend class Engine;

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace sp
