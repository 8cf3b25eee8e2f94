#include "platform/Scheduler.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/Component.h"

namespace sp {

void Scheduler::push(const Call& c) {
    pending_.push_back(c);
    std::push_heap(pending_.begin(), pending_.end(), Later{});
}

void Scheduler::enqueue(const Call& c, double delay) {
    // The delay of the last call made comes again most often (a pass re-arms its stations'
    // steps one after the other): it is looked at first.
    Queue* q = &queues_[lastQueue_];
    if (q->delay != delay) {
        std::size_t i = 0;
        while (i < queueCount_ && queues_[i].delay != delay) ++i;
        if (i == queueCount_) {
            // A queue nobody waits in serves the new delay; without one, the heap does.
            i = 0;
            while (i < queueCount_ && !queues_[i].empty()) ++i;
            if (i == queueCount_) {
                if (queueCount_ == kMaxQueues) {
                    push(c);
                    return;
                }
                ++queueCount_;
            }
            queues_[i].delay = delay;
        }
        lastQueue_ = i;
        q = &queues_[i];
    }
    // Behind the last of its delay, unless the clock went back since: then in the heap.
    if (c.due < q->last) {
        push(c);
        return;
    }
    q->last = c.due;
    q->calls.push_back(c);
}

std::size_t Scheduler::size() const {
    std::size_t n = pending_.size() + nextFrame_.size();
    for (std::size_t i = 0; i < queueCount_; ++i) n += queues_[i].calls.size() - queues_[i].head;
    return n;
}

void Scheduler::schedule(Component& c, int stepIndex, double now, double delay, std::uint64_t frame) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.pending;
    ++c.scheduledSlots_;
    const Call call{delay > 0 ? now + delay : now, ++seq_, &c, stepIndex, step.generation};
    if (delay <= 0) {
        nextFrame_.push_back({call, frame});
        return;
    }
    enqueue(call, delay);
}

void Scheduler::cancel(Component& c, int stepIndex) {
    auto& step = c.steps_[static_cast<std::size_t>(stepIndex)];
    ++step.generation;  // pending calls of the old generation are skipped when they come up
    step.pending = 0;
}

template <class Self, class F>
void Scheduler::forEachWaiting(Self& self, F&& f) {
    for (auto& call : self.pending_) f(call);
    for (std::size_t i = 0; i < self.queueCount_; ++i)
        for (std::size_t k = self.queues_[i].head; k < self.queues_[i].calls.size(); ++k) f(self.queues_[i].calls[k]);
    for (auto& n : self.nextFrame_) f(n.call);
}

void Scheduler::forget(const Component& c) {
    if (c.scheduledSlots_ == 0) return;
    const auto drop = [&](Call& call) {
        if (call.target == &c) call.target = nullptr;
    };
    forEachWaiting(*this, drop);
    for (Call& call : due_) drop(call);  // a pass under way: its calls still to run
}

void Scheduler::cancelAll(Component& c) {
    for (std::size_t i = 0; i < c.steps_.size(); ++i) cancel(c, static_cast<int>(i));
}

int Scheduler::pending(const Component& c, int stepIndex) const {
    return c.steps_[static_cast<std::size_t>(stepIndex)].pending;
}

std::vector<Scheduler::Listed> Scheduler::list() const {
    std::vector<Call> calls;
    calls.reserve(size());
    const auto keep = [&](const Call& c) {
        if (c.target && c.target->steps_[static_cast<std::size_t>(c.step)].generation == c.generation)
            calls.push_back(c);
    };
    forEachWaiting(*this, keep);
    std::sort(calls.begin(), calls.end(), Earlier{});
    std::vector<Listed> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back({c.target, c.target->steps_[static_cast<std::size_t>(c.step)].name, c.due});
    return out;
}

void Scheduler::takeDue(Queue& q, double limit) {
    const auto from = q.calls.begin() + static_cast<std::ptrdiff_t>(q.head);
    auto to = from;
    while (to != q.calls.end() && to->due <= limit) ++to;
    if (to == from) return;
    // The due calls so far are in running order, and so are these: the two runs are merged.
    if (due_.empty()) {
        due_.assign(from, to);
    } else {
        merged_.clear();
        std::merge(due_.begin(), due_.end(), from, to, std::back_inserter(merged_), Earlier{});
        due_.swap(merged_);
    }
    q.head = static_cast<std::size_t>(to - q.calls.begin());
    if (q.empty()) {
        q.calls.clear();
        q.head = 0;
        q.last = -std::numeric_limits<double>::infinity();
    } else if (q.head >= 64 && q.head * 2 >= q.calls.size()) {
        // The taken calls go once they are half the vector: a move per call, now and then.
        q.calls.erase(q.calls.begin(), q.calls.begin() + static_cast<std::ptrdiff_t>(q.head));
        q.head = 0;
    }
}

void Scheduler::fireDue(double now, std::uint64_t frame) {
    // Zero-delay calls from earlier frames join the heap now; those made during this pass wait.
    if (!nextFrame_.empty()) {
        auto keep = std::stable_partition(nextFrame_.begin(), nextFrame_.end(),
                                          [&](const NextFrame& n) { return n.frame >= frame; });
        for (auto it = keep; it != nextFrame_.end(); ++it) push(it->call);
        nextFrame_.erase(keep, nextFrame_.end());
    }
    constexpr double kEpsilon = 1e-9;  // frame times are sums of 1/60
    const double limit = now + kEpsilon;

    // Taken off the heap in the order they run: oldest due time first, ties by scheduling; each
    // queue's due calls are in that order too and are merged in.
    due_.clear();
    while (!pending_.empty() && pending_.front().due <= limit) {
        std::pop_heap(pending_.begin(), pending_.end(), Later{});
        due_.push_back(pending_.back());
        pending_.pop_back();
    }
    for (std::size_t i = 0; i < queueCount_; ++i) takeDue(queues_[i], limit);

    // Calls scheduled by these steps join the heap or the queues and wait for a later pass; a
    // component destroyed meanwhile is cleared from due_ by forget.
    for (std::size_t i = 0; i < due_.size(); ++i) {
        const Call call = due_[i];
        if (!call.target) continue;  // component destroyed
        --call.target->scheduledSlots_;
        auto& step = call.target->steps_[static_cast<std::size_t>(call.step)];
        if (step.generation != call.generation) continue;  // cancelled
        --step.pending;
        step.fn();
    }
    due_.clear();
}

}  // namespace sp
