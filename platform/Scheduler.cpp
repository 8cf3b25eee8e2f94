#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Component.h"

namespace sp {

std::uint32_t Scheduler::store(Call&& c) {
    if (!freeSlots_.empty()) {
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        calls_[slot] = std::move(c);
        return slot;
    }
    calls_.push_back(std::move(c));
    return static_cast<std::uint32_t>(calls_.size() - 1);
}

void Scheduler::push(const Key& k) {
    pending_.push_back(k);
    std::push_heap(pending_.begin(), pending_.end(), Later{});
}

void Scheduler::schedule(Component& c, int stepIndex, double now, double delay, std::uint64_t frame) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.pending;
    ++c.scheduledSlots_;
    const std::uint32_t slot = store(Call{&c, stepIndex, step.generation, frame});
    const Key key{delay > 0 ? now + delay : now, ++seq_, slot};
    if (delay <= 0) {
        nextFrame_.push_back(key);
        return;
    }
    push(key);
}

void Scheduler::cancel(Component& c, int stepIndex) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.generation;  // pending calls of the old generation are skipped when they come up
    step.pending = 0;
}

void Scheduler::forget(const Component& c) {
    if (c.scheduledSlots_ == 0) return;
    for (Call& call : calls_)
        if (call.target == &c) call.target = nullptr;
}

void Scheduler::cancelAll(Component& c) {
    for (std::size_t i = 0; i < c.steps_.size(); ++i) cancel(c, static_cast<int>(i));
}

int Scheduler::pending(const Component& c, int stepIndex) const {
    return c.steps_[static_cast<std::size_t>(stepIndex)].pending;
}

std::vector<Scheduler::Listed> Scheduler::list() const {
    std::vector<Key> keys;
    keys.reserve(size());
    const auto live = [&](const Key& k) {
        const Call& c = calls_[k.slot];
        return c.target && c.target->steps_[static_cast<std::size_t>(c.step)].generation == c.generation;
    };
    for (const Key& k : pending_)
        if (live(k)) keys.push_back(k);
    for (const Key& k : nextFrame_)
        if (live(k)) keys.push_back(k);
    std::sort(keys.begin(), keys.end(), Earlier{});
    std::vector<Listed> out;
    out.reserve(keys.size());
    for (const Key& k : keys) {
        const Call& c = calls_[k.slot];
        out.push_back({c.target, c.target->steps_[static_cast<std::size_t>(c.step)].name, k.due});
    }
    return out;
}

void Scheduler::fireDue(double now, std::uint64_t frame) {
    // Zero-delay calls from earlier frames join the queue now; those made during this pass wait.
    if (!nextFrame_.empty()) {
        auto keep = std::stable_partition(nextFrame_.begin(), nextFrame_.end(),
                                          [&](const Key& k) { return calls_[k.slot].frame >= frame; });
        for (auto it = keep; it != nextFrame_.end(); ++it) push(*it);
        nextFrame_.erase(keep, nextFrame_.end());
    }
    constexpr double kEpsilon = 1e-9;  // frame times are sums of 1/60
    const double limit = now + kEpsilon;
    if (pending_.empty() || pending_.front().due > limit) return;

    // Taken off the heap in the order they run: oldest due time first, ties by scheduling.
    due_.clear();
    while (!pending_.empty() && pending_.front().due <= limit) {
        std::pop_heap(pending_.begin(), pending_.end(), Later{});
        due_.push_back(pending_.back());
        pending_.pop_back();
    }

    // Calls scheduled by these steps go to pending_ and wait for a later pass.
    std::vector<Key> firing;
    firing.swap(due_);
    for (const Key& k : firing) {
        const Call call = calls_[k.slot];
        freeSlots_.push_back(k.slot);
        if (!call.target) continue;  // component destroyed
        --call.target->scheduledSlots_;
        auto& step = call.target->steps_[static_cast<std::size_t>(call.step)];
        if (step.generation != call.generation) continue;  // cancelled
        --step.pending;
        step.fn();
    }
    firing.clear();
    due_.swap(firing);  // keep the buffer
}

}  // namespace sp
