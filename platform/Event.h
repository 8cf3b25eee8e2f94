#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace sp {

/// Identifies one subscription; returned by Event::add and given back to Event::remove.
using Subscription = std::uint64_t;

namespace event_detail {
// What a ScopedSubscription reaches of its event: enough to remove one handler, and gone with
// the event.
struct Core {
    virtual ~Core() = default;
    virtual void remove(Subscription id) = 0;
};
}  // namespace event_detail

/// Owns one handler of one event and removes it when it dies (or on reset). Either side may go
/// first: once the event is gone the subscription has nothing to do. Keep it as a member of the
/// listener, so the handler ends with its owner and nobody writes the removal by hand:
///
///     class Display : public Component {
///         ScopedSubscription moneyChanged_;
///         void awake() override { moneyChanged_ = money.subscribe([this](int v) { show(v); }, this); }
///     };
///
/// Move-only. Assigning a new subscription first ends the one held.
class [[nodiscard]] ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(std::weak_ptr<event_detail::Core> event, Subscription id)
        : event_(std::move(event)), id_(id) {}
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~ScopedSubscription() { reset(); }

    /// Removes the handler now (nothing when it is gone already or the event is).
    void reset() {
        if (auto event = event_.lock()) event->remove(id_);
        event_.reset();
        id_ = 0;
    }
    /// True while it holds a handler of an event that still exists.
    bool active() const { return id_ != 0 && !event_.expired(); }

private:
    std::weak_ptr<event_detail::Core> event_;
    Subscription id_ = 0;
};

/// A list of callbacks raised synchronously, in subscription order.
///
/// - raise() iterates over a snapshot taken when it starts, so a handler may add or remove
///   handlers (also itself) during the raise; additions are heard from the next raise on.
/// - A handler given an owner is never called once that owner is destroyed, even if it was
///   never removed; such handlers are dropped as later ones are added, so they cost no memory
///   for good.
/// - Removing a subscription that is not there does nothing.
/// - subscribe() hands back a ScopedSubscription that removes the handler when it dies; add()
///   hands back a plain id for listeners that live as long as the event (or remove by hand).
/// - A copy of an event has the same handlers and its own subscriptions; ScopedSubscriptions
///   stay with the original (and follow it when it is moved).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : core_(std::make_shared<Slots>(*other.core_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) core_ = std::make_shared<Slots>(*other.core_);
        return *this;
    }
    // A moved-from event is empty and usable again.
    Event(Event&& other) noexcept : core_(std::exchange(other.core_, std::make_shared<Slots>())) {}
    Event& operator=(Event&& other) noexcept {
        if (this != &other) core_ = std::exchange(other.core_, std::make_shared<Slots>());
        return *this;
    }

    /// Adds a handler; `owner` (optional) ties its life to a scene object or component.
    Subscription add(Handler handler, const Object* owner = nullptr) {
        Slots& c = *core_;
        Slot slot{++c.nextId, std::move(handler), {}};
        if (owner) slot.owner = owner->lifeToken();
        c.copyOnWrite();
        c.pruneDeadOwners();
        c.slots->push_back(std::move(slot));
        return c.nextId;
    }

    /// Adds a handler as add() does, owned by the returned subscription: it is removed when that
    /// dies or is reset.
    ScopedSubscription subscribe(Handler handler, const Object* owner = nullptr) {
        const Subscription id = add(std::move(handler), owner);
        return ScopedSubscription(std::weak_ptr<event_detail::Core>(core_), id);
    }

    /// Removes the handler of `id`; nothing happens when there is none.
    void remove(Subscription id) { core_->remove(id); }

    /// Removes every handler owned by `owner`.
    void removeOwner(const Object* owner) {
        Slots& c = *core_;
        c.copyOnWrite();
        std::erase_if(*c.slots, [&](const Slot& s) { return s.owner && s.owner->target == owner; });
    }

    /// Calls every handler of the snapshot whose owner (if any) is still alive.
    void raise(Args... args) const {
        if (core_->slots->empty()) return;
        auto snapshot = core_->slots;  // shared: a change during the raise copies, this stays intact
        for (const Slot& s : *snapshot) {
            if (s.owner && !s.owner->target) continue;
            s.handler(args...);
        }
    }

    std::size_t size() const { return core_->slots->size(); }
    bool empty() const { return core_->slots->empty(); }
    void clear() { core_->slots = std::make_shared<std::vector<Slot>>(); }

private:
    struct Slot {
        Subscription id;
        Handler handler;
        std::shared_ptr<LifeToken> owner;
    };
    struct Slots final : event_detail::Core {
        Slots() = default;
        Slots(const Slots& other) : slots(std::make_shared<std::vector<Slot>>(*other.slots)), nextId(other.nextId) {}
        void remove(Subscription id) override {
            for (std::size_t i = 0; i < slots->size(); ++i) {
                if ((*slots)[i].id == id) {
                    copyOnWrite();
                    slots->erase(slots->begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            }
        }
        // Copy the list when a raise holds it, so that raise keeps its snapshot.
        void copyOnWrite() {
            if (slots.use_count() > 1) slots = std::make_shared<std::vector<Slot>>(*slots);
        }
        // Handlers whose owner is gone are never called again: drop them whenever the list has
        // doubled since the last look, so an event that outlives its listeners (a persistent
        // object's, heard by every level load's stations) stays as long as its live handlers.
        // After copyOnWrite. Amortised over the adds, this costs O(1) each.
        void pruneDeadOwners() {
            if (slots->size() < pruneAt) return;
            std::erase_if(*slots, [](const Slot& s) { return s.owner && !s.owner->target; });
            pruneAt = std::max<std::size_t>(kFirstPrune, 2 * slots->size());
        }
        static constexpr std::size_t kFirstPrune = 16;
        std::shared_ptr<std::vector<Slot>> slots = std::make_shared<std::vector<Slot>>();
        Subscription nextId = 0;
        std::size_t pruneAt = kFirstPrune;
    };
    std::shared_ptr<Slots> core_ = std::make_shared<Slots>();
};

}  // namespace sp
