#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace sp {

class Component;

/// Scheduled calls of a component's own named steps (step 4 of the frame,
/// docs/architecture.md).
///
/// - A step is a name the component defined with Component::defineStep; the name is the key.
/// - schedule(c, step, delay): the step runs once, `delay` seconds of game time from now. A delay
///   of 0 or less runs on the next frame's pass, never in the pass that is running, so a step
///   that re-arms itself cannot spin.
/// - Several pending calls of one name run side by side; cancel(c, name) drops all of them.
/// - Due calls run oldest due time first; ties in the order they were scheduled.
/// - Calls of a destroyed component are dropped quietly. Calls run whether or not the component
///   is enabled or its object active: only cancel or destruction stops them.
class Scheduler {
public:
    /// Schedules step `stepIndex` of `c` (see Component::defineStep).
    void schedule(Component& c, int stepIndex, double now, double delay, std::uint64_t frame);
    /// Drops every pending call of step `stepIndex` of `c`.
    void cancel(Component& c, int stepIndex);
    /// Drops every pending call of `c`.
    void cancelAll(Component& c);
    /// Called by the engine as `c` is destroyed: its calls are dropped quietly.
    void forget(const Component& c);
    /// Number of pending calls of `c`'s step (cancelled ones excluded).
    int pending(const Component& c, int stepIndex) const;

    /// Runs every call due at `now` that was scheduled before frame `frame`'s pass began.
    void fireDue(double now, std::uint64_t frame);

    std::size_t size() const;

    /// One pending call, as listed for reports.
    struct Listed {
        const Component* owner;
        std::string_view step;  ///< the step's name; valid while the component lives
        double due;             ///< game time it falls due (zero-delay calls: when scheduled)
    };
    /// Every call that will still run, oldest due time first (ties in scheduling order):
    /// cancelled calls and calls of destroyed components are left out. Read-only; the list is
    /// a snapshot, not kept up to date. Called from a step during the pass, it leaves out the
    /// calls of that pass still to run.
    std::vector<Listed> list() const;

private:
    // A game keeps a few hundred calls waiting (a station's pass re-arms itself for as long as
    // anyone stays), a handful of which fall due in a frame, so a pass must cost what it fires,
    // not a look at everything that waits.
    //
    // Almost every call is made with one of a few delays (a station's period), and calls made
    // with one delay fall due in the order they were made while the clock runs forward. Each
    // such delay keeps its calls in a queue of its own, oldest first: scheduling appends, a pass
    // takes from the front, so a step that re-arms itself costs two copies of its call, whatever
    // waits beside it. A call that would not come last in its delay's queue (the clock went back:
    // a physics step's time is behind the frame's), and calls with more delays than there are
    // queues, wait in a binary heap, earliest first. A pass gathers what is due from the heap and
    // the queues' fronts and runs it in one order: due time, then scheduling order.
    struct Call {
        double due;
        std::uint64_t seq;             // scheduling order
        Component* target;             // cleared by forget when the component is destroyed
        int step;
        std::uint32_t generation;      // the step's cancel generation when scheduled
    };
    struct Earlier {
        bool operator()(const Call& a, const Call& b) const { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    };
    // The heap's order: the top is the call no other comes before (calls never tie: seq differs).
    struct Later {
        bool operator()(const Call& a, const Call& b) const { return Earlier{}(b, a); }
    };
    // The calls of one delay, in the order they fall due: calls[head..] wait, the ones before
    // head were taken by a pass (dropped from the vector now and then, not at every pass).
    struct Queue {
        double delay = 0;                                        // 0: never used (delays are > 0)
        double last = -std::numeric_limits<double>::infinity();  // the due time of the last call
        std::vector<Call> calls;
        std::size_t head = 0;
        bool empty() const { return head == calls.size(); }
    };
    struct NextFrame {
        Call call;
        std::uint64_t frame;  // frame in which it was scheduled
    };
    static constexpr std::size_t kMaxQueues = 8;

    void push(const Call& c);
    // Queues `c` (made with `delay`) behind the calls of its delay, or in the heap.
    void enqueue(const Call& c, double delay);
    // Merges the due calls at the front of `q` into due_.
    void takeDue(Queue& q, double limit);
    // Calls `f` on every call still waiting (the heap, the queues, the next frame's), in no
    // particular order; a pass's due_ is not among them.
    template <class Self, class F>
    static void forEachWaiting(Self& self, F&& f);

    std::vector<Call> pending_;              // a heap under Later: front() is due first
    std::array<Queue, kMaxQueues> queues_;   // the first queueCount_ have served a delay
    std::size_t queueCount_ = 0;
    std::size_t lastQueue_ = 0;              // the queue the last call joined
    std::vector<NextFrame> nextFrame_;       // delay <= 0: wait for the next frame's pass
    std::vector<Call> due_;                  // the pass being fired
    std::vector<Call> merged_;               // takeDue's buffer
    std::uint64_t seq_ = 0;
};

}  // namespace sp
