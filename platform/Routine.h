#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace sp {

class Engine;

/// Shared state of one routine: its coroutine frame and what it is waiting for.
struct RoutineState {
    enum class Wait { Nothing, Frame, Time, Other };

    std::coroutine_handle<> handle;
    bool started = false;
    bool done = false;  ///< completed, or killed with its owner
    bool running = false;      ///< its frame is on the stack right now
    bool killPending = false;  ///< killed while running: ends when it next suspends
    Wait wait = Wait::Nothing;
    std::uint64_t wakeFrame = 0;
    double wakeTime = 0;
    /// For a Frame wait of WaitUntil: the condition the pass checks in place of resuming the
    /// routine (`until(untilArg)`), null for a plain wait.
    bool (*until)(void*) = nullptr;
    void* untilArg = nullptr;
    std::shared_ptr<RoutineState> other;  ///< the routine waited for
    std::shared_ptr<LifeToken> owner;     ///< the routine dies with this component
    Engine* engine = nullptr;
    std::exception_ptr error;
    /// The coroutine function, as the compiler names it ("sp::Routine sp::X::blink(int)").
    const char* function = "";

    ~RoutineState();
};

/// A waiting routine: a C++20 coroutine that may wait a frame, a span of game time or another
/// routine, and is resumed on the main loop by the engine (step 5 of the frame,
/// docs/architecture.md).
///
///     Routine MyComponent::blink() {
///         co_await NextFrame{};
///         co_await WaitMs{500};
///         co_await otherRoutine();   // starts it at once; continues at once if it completes at once
///     }
///     startRoutine(blink());
///
/// A routine runs synchronously from its start until its first wait. A routine dies with the
/// component that started it: its frame is destroyed and it reads as done. The Routine object is
/// a handle; copies share the state, and dropping it never stops a started routine.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        // The default argument is taken where the compiler makes the promise: inside the
        // coroutine, so it names the routine's own function.
        explicit promise_type(std::source_location where = std::source_location::current()) {
            state->function = where.function_name();
        }
        Routine get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept { h.promise().state->done = true; }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }
    };

    Routine() = default;
    Routine(const Routine&) = default;
    Routine& operator=(const Routine&) = default;
    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    ~Routine() = default;

    /// True once the routine has completed or been killed. A routine never started is not done.
    bool done() const { return state_ && state_->done; }
    bool started() const { return state_ && state_->started; }
    bool valid() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    // Awaiting a routine from another routine: starts it if it was not started (owned by the
    // awaiting routine's owner), continues at once if it is done, else waits for it.
    bool await_ready() const { return done(); }
    bool await_suspend(std::coroutine_handle<promise_type> awaiting);
    void await_resume() {}

private:
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;
};

/// Wait until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait `ms` milliseconds of game time; resumed at the first routine pass at or after that time.
struct WaitMs {
    double ms = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait, a frame at a time, until `ready()` holds: it is checked at once (no wait when it
/// holds), then at each routine pass, where the routine is resumed only once it holds. The same
/// as `while (!ready()) co_await NextFrame{};`, checked at the same moments, and it shows as a
/// wait for the next frame; the pass asks the condition without waking the routine each frame.
/// The condition may read only what outlives the wait (the routine's own locals do).
///
///     co_await WaitUntil{[&] { return arrived(); }};
template <class Ready>
struct WaitUntil {
    Ready ready;
    bool await_ready() { return ready(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        // The awaiter lives in the routine's frame until it resumes: `ready` stays put.
        NextFrame{}.await_suspend(h);
        auto& s = *h.promise().state;
        s.until = [](void* r) { return (*static_cast<Ready*>(r))(); };
        s.untilArg = &ready;
    }
    void await_resume() const noexcept {}
};
template <class Ready>
WaitUntil(Ready) -> WaitUntil<Ready>;

/// Runs the engine's routines. Owned by Engine.
class RoutineRunner {
public:
    explicit RoutineRunner(Engine& engine) : engine_(engine) {}
    ~RoutineRunner();

    /// Starts `r` owned by `owner`: runs it at once until its first wait. Returns the same handle.
    /// Starting a routine that was already started does nothing.
    Routine start(Routine r, const Object* owner);

    /// Step 5 of the frame: resumes every routine whose frame, time or awaited routine has come,
    /// in the order they were started. Routines that start or re-wait during the pass are looked
    /// at next pass. Routines whose owner is gone are killed.
    void resumeDue();

    /// Kills every routine whose owner has been destroyed (the engine calls it after removing
    /// objects, so their frames go at once rather than at the next pass).
    void killOrphans();
    /// Kills every routine owned by `owner` (those that wait on them carry on). A routine killed
    /// while it runs, from its own code, ends when it next waits: nothing after that wait runs.
    void killOwnedBy(const Object& owner);
    /// Kills all routines (engine teardown).
    void killAll();

    std::size_t running() const {
        if (!sweep_) return active_.size();
        std::size_t n = 0;
        for (const auto& s : active_) n += s->done ? 0 : 1;
        return n;
    }

    /// One running routine, as listed for reports.
    struct Listed {
        const Object* owner;  ///< the component that started it (or whose routine awaited it); may be null
        std::string name;     ///< its coroutine function, qualified, without return type or arguments
        RoutineState::Wait wait;
        double wakeTime;           ///< for Wait::Time
        std::uint64_t wakeFrame;   ///< for Wait::Frame
    };
    /// Every routine started and not yet done, in the order they were started; routines whose
    /// owner is gone (killed at the next pass) are left out. Read-only snapshot.
    std::vector<Listed> list() const;
    /// "sp::Routine sp::X::blink(int)" -> "sp::X::blink": the name list() gives.
    static std::string routineName(std::string_view function);

private:
    friend class Routine;
    void startState(const std::shared_ptr<RoutineState>& s, std::shared_ptr<LifeToken> owner);
    void resumeOne(RoutineState& s);
    static void kill(RoutineState& s);
    // Takes `s` (done or killed) off the active list. During a pass the list is walked by index,
    // so it is left as it is: `s` reads as done, the pass skips it, and the pass's end takes off
    // every done routine (which also keeps each state alive until then).
    void remove(const RoutineState& s);
    // Takes off every routine `pred` returns true for; `pred` kills those it returns true for.
    template <class Pred>
    void removeIf(Pred pred);
    void sweepDone();

    Engine& engine_;
    std::vector<std::shared_ptr<RoutineState>> active_;
    bool passing_ = false;
    bool sweep_ = false;  // done routines are left in active_ for the pass's end
};

}  // namespace sp
