#pragma once
#include <cstdint>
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

    std::size_t size() const { return pending_.size() + nextFrame_.size(); }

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
    // Keys are small; the rest of a call waits in a slot. The pending keys form a binary heap,
    // earliest first: a game keeps a few hundred calls waiting (a station's pass re-arms itself
    // for as long as anyone stays), a handful of which fall due in a frame, so a pass costs what
    // it fires, not a look at everything that waits.
    struct Key {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
    };
    struct Call {
        Component* target = nullptr;   // cleared by forget when the component is destroyed
        int step = 0;
        std::uint32_t generation = 0;  // the step's cancel generation when scheduled
        std::uint64_t frame = 0;       // frame in which it was scheduled
    };
    struct Earlier {
        bool operator()(const Key& a, const Key& b) const { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    };
    // The heap's order: the top is the key no other comes before (keys never tie: seq differs).
    struct Later {
        bool operator()(const Key& a, const Key& b) const { return Earlier{}(b, a); }
    };
    std::uint32_t store(Call&& c);

    void push(const Key& k);

    std::vector<Key> pending_;               // a heap under Later: front() is due first
    std::vector<Key> due_;                   // the pass being fired
    std::vector<Call> calls_;                // slots
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Key> nextFrame_;             // delay <= 0: wait for the next frame's pass
    std::uint64_t seq_ = 0;
};

}  // namespace sp
