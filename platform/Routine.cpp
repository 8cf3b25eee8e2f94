#include "platform/Routine.h"

#include <algorithm>

#include "platform/Engine.h"

namespace sp {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // frame times are sums of 1/60: don't miss a wake by rounding
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
    auto& waiter = awaiting.promise().state;
    if (!state_) return false;
    if (!state_->started) {
        waiter->engine->routines().startState(state_, waiter->owner);
        if (state_->done) return false;  // completed at once: carry on synchronously
    }
    waiter->wait = RoutineState::Wait::Other;
    waiter->other = state_;
    return true;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& s = *h.promise().state;
    s.wait = RoutineState::Wait::Frame;
    s.wakeFrame = s.engine->clock().frame + 1;
}

void WaitMs::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& s = *h.promise().state;
    s.wait = RoutineState::Wait::Time;
    s.wakeTime = s.engine->clock().time + ms / 1000.0;
}

RoutineRunner::~RoutineRunner() { killAll(); }

Routine RoutineRunner::start(Routine r, const Object* owner) {
    if (r.state() && !r.state()->started)
        startState(r.state(), owner ? owner->lifeToken() : nullptr);
    return r;
}

void RoutineRunner::startState(const std::shared_ptr<RoutineState>& s, std::shared_ptr<LifeToken> owner) {
    s->started = true;
    s->owner = std::move(owner);
    s->engine = &engine_;
    active_.push_back(s);
    resumeOne(*s);
}

void RoutineRunner::resumeOne(RoutineState& s) {
    // The caller holds `s` (the routine being started or awaited, or the pass's active_ list,
    // which a pass only shrinks at its end), so it outlives its removal below.
    s.wait = RoutineState::Wait::Nothing;
    s.until = nullptr;
    s.other.reset();
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.killPending && !s.done) {
        kill(s);
        remove(s);
        return;
    }
    if (s.done) {
        s.handle.destroy();
        s.handle = {};
        remove(s);
        if (s.error) std::rethrow_exception(s.error);
    }
}

void RoutineRunner::remove(const RoutineState& s) {
    if (passing_) {
        sweep_ = true;
        return;
    }
    // A routine that ends is most often the one started last (a chain ends from its innermost).
    auto it = !active_.empty() && active_.back().get() == &s
                  ? active_.end() - 1
                  : std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &s; });
    if (it != active_.end()) active_.erase(it);
}

template <class Pred>
void RoutineRunner::removeIf(Pred pred) {
    if (passing_) {
        for (const auto& s : active_)
            if (!s->done && pred(*s)) sweep_ = true;
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (!pred(*active_[i])) {
            if (kept != i) active_[kept] = std::move(active_[i]);
            ++kept;
        }
    }
    active_.resize(kept);
}

void RoutineRunner::sweepDone() {
    sweep_ = false;
    std::erase_if(active_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

void RoutineRunner::kill(RoutineState& s) {
    if (s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
    s.done = true;
    s.other.reset();
}

void RoutineRunner::resumeDue() {
    passing_ = true;
    struct EndPass {
        RoutineRunner& r;
        ~EndPass() {
            r.passing_ = false;
            if (r.sweep_) r.sweepDone();
        }
    } endPass{*this};
    const auto& clock = engine_.clock();
    // Those started during the pass are looked at next pass; none is taken off before its end.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = active_[i].get();
        if (s->done) continue;
        if (s->owner && !s->owner->target) {
            kill(*s);
            remove(*s);
            continue;
        }
        bool due = false;
        switch (s->wait) {
            case RoutineState::Wait::Nothing: due = true; break;
            case RoutineState::Wait::Frame:
                due = clock.frame >= s->wakeFrame;
                // A WaitUntil not met yet: looked at again next frame, as the routine would.
                if (due && s->until && !s->until(s->untilArg)) {
                    s->wakeFrame = clock.frame + 1;
                    due = false;
                }
                break;
            case RoutineState::Wait::Time: due = clock.time + kTimeEpsilon >= s->wakeTime; break;
            case RoutineState::Wait::Other: due = !s->other || s->other->done; break;
        }
        if (due) resumeOne(*s);
    }
}

std::vector<RoutineRunner::Listed> RoutineRunner::list() const {
    std::vector<Listed> out;
    for (const auto& s : active_) {
        if (s->done || (s->owner && !s->owner->target)) continue;
        out.push_back({s->owner ? s->owner->target : nullptr, routineName(s->function), s->wait, s->wakeTime,
                       s->wakeFrame});
    }
    return out;
}

std::string RoutineRunner::routineName(std::string_view f) {
    // Cut the argument list: the first '(' outside template brackets ("main()::<lambda()>"
    // keeps its enclosing function's name, which is all there is to say about it).
    int depth = 0;
    std::size_t end = f.size();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '<') ++depth;
        else if (f[i] == '>') --depth;
        else if (f[i] == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    f = f.substr(0, end);
    // Drop the return type: everything up to the last space outside template brackets.
    depth = 0;
    std::size_t begin = 0;
    for (std::size_t i = f.size(); i-- > 0;) {
        if (f[i] == '>') ++depth;
        else if (f[i] == '<') --depth;
        else if (f[i] == ' ' && depth == 0) {
            begin = i + 1;
            break;
        }
    }
    return std::string(f.substr(begin));
}

void RoutineRunner::killOrphans() {
    removeIf([&](RoutineState& s) {
        if (s.owner && !s.owner->target) {
            kill(s);
            return true;
        }
        return false;
    });
}

void RoutineRunner::killOwnedBy(const Object& owner) {
    const LifeToken* token = owner.lifeToken().get();
    // Most objects switched off or destroyed own no routine: leave the list untouched for them.
    if (std::none_of(active_.begin(), active_.end(), [&](const auto& s) { return s->owner.get() == token; }))
        return;
    removeIf([&](RoutineState& s) {
        if (s.owner.get() != token || s.done) return false;
        if (s.running) {
            s.killPending = true;
            return false;
        }
        kill(s);
        return true;
    });
}

void RoutineRunner::killAll() {
    for (auto& s : active_) kill(*s);
    if (passing_) sweep_ = !active_.empty();
    else active_.clear();
}

}  // namespace sp
