#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Component.h"

namespace sp {

void Scheduler::schedule(Component& c, int stepIndex, double now, double delay, std::uint64_t frame) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.pending;
    Entry e{delay > 0 ? now + delay : now, ++seq_, frame, &c, c.lifeToken(), stepIndex, step.generation};
    if (delay <= 0) {
        nextFrame_.push_back(std::move(e));
        return;
    }
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::cancel(Component& c, int stepIndex) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.generation;  // pending entries of the old generation are skipped when they come up
    step.pending = 0;
}

void Scheduler::cancelAll(Component& c) {
    for (std::size_t i = 0; i < c.steps_.size(); ++i) cancel(c, static_cast<int>(i));
}

int Scheduler::pending(const Component& c, int stepIndex) const {
    return c.steps_[static_cast<std::size_t>(stepIndex)].pending;
}

void Scheduler::fireDue(double now, std::uint64_t frame) {
    // Zero-delay calls from earlier frames join the queue now; those made during this pass wait.
    if (!nextFrame_.empty()) {
        auto keep = std::stable_partition(nextFrame_.begin(), nextFrame_.end(),
                                          [&](const Entry& e) { return e.frame >= frame; });
        for (auto it = keep; it != nextFrame_.end(); ++it) {
            heap_.push_back(std::move(*it));
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
        nextFrame_.erase(keep, nextFrame_.end());
    }
    constexpr double kEpsilon = 1e-9;
    while (!heap_.empty() && heap_.front().due <= now + kEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (!e.token->target) continue;  // component destroyed
        auto& step = e.target->steps_[static_cast<std::size_t>(e.step)];
        if (step.generation != e.generation) continue;  // cancelled
        --step.pending;
        step.fn();
    }
}

}  // namespace sp
