#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace sp {

/// Identifies one subscription; returned by Event::add and given back to Event::remove.
using Subscription = std::uint64_t;

/// A list of callbacks raised synchronously, in subscription order.
///
/// - raise() iterates over a snapshot taken when it starts, so a handler may add or remove
///   handlers (also itself) during the raise; additions are heard from the next raise on.
/// - A handler given an owner is never called once that owner is destroyed, even if it was
///   never removed.
/// - Removing a subscription that is not there does nothing.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; `owner` (optional) ties its life to a scene object or component.
    Subscription add(Handler handler, const Object* owner = nullptr) {
        Slot slot{++nextId_, std::move(handler), {}};
        if (owner) slot.owner = owner->lifeToken();
        copyOnWrite();
        slots_->push_back(std::move(slot));
        return nextId_;
    }

    /// Removes the handler of `id`; nothing happens when there is none.
    void remove(Subscription id) {
        for (std::size_t i = 0; i < slots_->size(); ++i) {
            if ((*slots_)[i].id == id) {
                copyOnWrite();
                slots_->erase(slots_->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    /// Removes every handler owned by `owner`.
    void removeOwner(const Object* owner) {
        copyOnWrite();
        std::erase_if(*slots_, [&](const Slot& s) { return s.owner && s.owner->target == owner; });
    }

    /// Calls every handler of the snapshot whose owner (if any) is still alive.
    void raise(Args... args) const {
        if (slots_->empty()) return;
        auto snapshot = slots_;  // shared: a change during the raise copies, this stays intact
        for (const Slot& s : *snapshot) {
            if (s.owner && !s.owner->target) continue;
            s.handler(args...);
        }
    }

    std::size_t size() const { return slots_->size(); }
    bool empty() const { return slots_->empty(); }
    void clear() { slots_ = std::make_shared<std::vector<Slot>>(); }

private:
    struct Slot {
        Subscription id;
        Handler handler;
        std::shared_ptr<LifeToken> owner;
    };
    // Copy the list when a raise holds it, so that raise keeps its snapshot.
    void copyOnWrite() {
        if (slots_.use_count() > 1) slots_ = std::make_shared<std::vector<Slot>>(*slots_);
    }
    std::shared_ptr<std::vector<Slot>> slots_ = std::make_shared<std::vector<Slot>>();
    Subscription nextId_ = 0;
};

}  // namespace sp
