#pragma once
#include <memory>

#include "platform/Object.h"

namespace sp {

/// A non-owning reference to a scene object or component that reads as none once its target is
/// destroyed. Cheap to copy (one shared pointer). Comparison is by target identity.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { reset(target); }

    /// Points at `target` (or at nothing when null).
    void reset(T* target = nullptr) {
        if (target) {
            token_ = static_cast<const Object*>(target)->lifeToken();
            ptr_ = target;
        } else {
            token_.reset();
            ptr_ = nullptr;
        }
    }

    /// The target, or nullptr when none was set or it has been destroyed.
    T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// True when a target was set and has been destroyed since.
    bool destroyed() const { return token_ && !token_->target; }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }
    /// Equal when a reads as b. A search of a list for b looks at each entry's own pointer
    /// first and at its target's life only on a match, so a long list is not a walk through
    /// every target's token.
    friend bool operator==(const WeakRef& a, const T* b) { return b ? a.ptr_ == b && a.get() : !a.get(); }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;  // kept typed: the token only knows the Object base
};

}  // namespace sp
