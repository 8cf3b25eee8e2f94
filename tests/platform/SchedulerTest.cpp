// Scheduled calls by name and waiting routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"

using namespace sp;

namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    int rearms = 0;
    double lastTime = -1;
    StepId tickId, tickAgainId;
    Ticker() {
        tickId = defineStep("Tick", [this] {
            ++ticks;
            lastTime = engine().clock().time;
        });
        defineStep("Rearm", [this] {
            ++rearms;
            invoke("Rearm", 0);  // must not spin within one pass
        });
        // Defined again: a new function under the id it had.
        tickAgainId = defineStep("Tick", [this] {
            ++ticks;
            lastTime = engine().clock().time;
        });
    }
};

TEST(SchedulerTest, PendingCallsOfOneNameRunSideBySideAndOneCancelStopsAll) {
    Engine engine;
    auto* t = engine.createObject("T")->addComponent<Ticker>();
    t->invoke("Tick", 0.5);
    t->invoke("Tick", 1.0);
    engine.runFor(1.1);
    EXPECT_EQ(t->ticks, 2);

    t->invoke("Tick", 0.5);
    t->invoke("Tick", 0.7);
    EXPECT_TRUE(t->isInvoking("Tick"));
    t->cancelInvoke("Tick");
    EXPECT_FALSE(t->isInvoking("Tick"));
    engine.runFor(2.0);
    EXPECT_EQ(t->ticks, 2);
    t->cancelInvoke("Tick");  // nothing pending: no effect
    EXPECT_THROW(t->invoke("NoSuchStep", 1), std::invalid_argument);
}

TEST(SchedulerTest, AStepCalledThroughItsIdIsTheStepOfThatName) {
    Engine engine;
    auto* t = engine.createObject("T")->addComponent<Ticker>();
    EXPECT_EQ(t->tickId.index, t->tickAgainId.index);
    t->invoke(t->tickId, 0.5);
    EXPECT_TRUE(t->isInvoking("Tick"));
    t->cancelInvoke("Tick");  // by name, what was called by id
    EXPECT_FALSE(t->isInvoking("Tick"));
    t->invoke("Tick", 0.5);
    t->cancelInvoke(t->tickId);  // and the other way round
    EXPECT_FALSE(t->isInvoking("Tick"));
    t->invoke(t->tickId, 0.5);
    engine.runFor(0.6);
    EXPECT_EQ(t->ticks, 1);
    for (StepId bad : {StepId{}, StepId{2}, StepId{-3}}) {
        EXPECT_THROW(t->invoke(bad, 1), std::invalid_argument) << bad.index;
        EXPECT_THROW(t->cancelInvoke(bad), std::invalid_argument) << bad.index;
    }
}

TEST(SchedulerTest, CallRunsAtItsDueTimeAndZeroDelayWaitsForTheNextFrame) {
    Engine engine;
    auto* t = engine.createObject("T")->addComponent<Ticker>();
    engine.step();
    t->invoke("Tick", 0.25);
    engine.runFor(0.2);
    EXPECT_EQ(t->ticks, 0);
    engine.runFor(0.07);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_GE(t->lastTime, 1.0 / 60 + 0.25 - 1e-9);

    t->invoke("Rearm", 0);
    engine.step();
    EXPECT_EQ(t->rearms, 1);
    engine.step();
    EXPECT_EQ(t->rearms, 2) << "one run per frame for a step that re-arms itself with no delay";
}

TEST(SchedulerTest, CallsOfADestroyedComponentAreDropped) {
    Engine engine;
    GameObject* o = engine.createObject("T");
    auto* t = o->addComponent<Ticker>();
    t->invoke("Tick", 0.1);
    engine.destroy(o);
    engine.runFor(0.5);  // would crash under ASan if the call reached the dead component
    SUCCEED();
}

// Steps that log which of them ran, for driving the scheduler with times of the test's choosing.
class Numbered : public Component {
public:
    std::vector<int> ran;
    explicit Numbered(int steps) {
        for (int i = 0; i < steps; ++i) {
            std::string name(1, 's');
            name += std::to_string(i);
            defineStep(std::move(name), [this, i] { ran.push_back(i); });
        }
    }
};

// Calls kept apart (by delay, or in the heap when their delay's calls would come out of order or
// too many delays are in use) still run in one order: due time, then the order they were made.
TEST(SchedulerTest, CallsRunByDueTimeThenSchedulingOrderWhateverTheirDelays) {
    struct Case {
        double now, delay;
    };
    const Case cases[] = {
        {0.0, 1.0},  {0.0, 0.5},  {0.5, 0.5},    // one due time from two delays: made first, runs first
        {0.4, 0.5},                              // the clock went back: due before the last 0.5
        {0.4, 1.0},  {0.3, 1.0},  {0.3, 1.0},    // likewise for 1.0, then a tie within one delay
        {0.0, 0.25}, {0.0, 0.75}, {0.1, 0.125},  // more delays than the scheduler keeps apart
        {0.0, 0.3},  {0.0, 0.6},  {0.0, 0.9},  {0.0, 1.1}, {0.0, 1.2}, {0.2, 0.05}, {0.6, 0.4},
        {0.7, 0.25}, {0.7, 0.25}, {0.9, 0.125},
    };
    const int n = static_cast<int>(std::size(cases));
    Engine engine;
    auto* c = engine.createObject("N")->addComponent<Numbered>(n);
    Scheduler s;
    for (int i = 0; i < n; ++i) s.schedule(*c, i, cases[i].now, cases[i].delay, 1);

    std::vector<int> expected(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) expected[static_cast<std::size_t>(i)] = i;
    const auto due = [&](int i) { return cases[i].now + cases[i].delay; };
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return due(a) < due(b); });

    std::vector<int> listed;
    for (const Scheduler::Listed& l : s.list()) listed.push_back(std::stoi(std::string(l.step.substr(1))));
    EXPECT_EQ(listed, expected);
    for (double t = 0.1; t < 1.5; t += 0.1) s.fireDue(t, 2);  // several calls fall due per pass
    EXPECT_EQ(c->ran, expected);
    EXPECT_EQ(s.size(), 0u);
}

class Waiter : public Component {
public:
    std::vector<std::string> log;
    Routine child() {
        log.push_back("child");
        co_return;
    }
    Routine slowChild() {
        co_await NextFrame{};
        log.push_back("slow child done");
    }
    Routine run() {
        log.push_back("begin@" + std::to_string(engine().clock().frame));
        co_await NextFrame{};
        log.push_back("frame@" + std::to_string(engine().clock().frame));
        const double t0 = engine().clock().time;
        co_await WaitMs{500};
        log.push_back(engine().clock().time - t0 >= 0.5 - 1e-9 ? "500ms ok" : "500ms early");
        log.push_back(engine().clock().time - t0 < 0.5 + 1.0 / 60 + 1e-9 ? "500ms prompt" : "500ms late");
        co_await child();  // completes at once: carries on in the same pass
        log.push_back("after child@" + std::to_string(engine().clock().frame));
        co_await slowChild();
        log.push_back("after slow child");
    }
};

TEST(RoutineTest, ResumesNextFrameAfterGameTimeAndAfterAnotherRoutine) {
    Engine engine;
    auto* w = engine.createObject("W")->addComponent<Waiter>();
    engine.step();  // frame 1
    Routine r = w->startRoutine(w->run());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin@1"})) << "runs at once until its first wait";
    engine.step();  // frame 2
    EXPECT_EQ(w->log.back(), "frame@2");
    engine.runFor(0.6);
    ASSERT_GE(w->log.size(), 6u);
    EXPECT_EQ(w->log[2], "500ms ok");
    EXPECT_EQ(w->log[3], "500ms prompt");
    EXPECT_EQ(w->log[4], "child");
    EXPECT_EQ(w->log[5].rfind("after child@", 0), 0u);
    engine.runFor(0.1);
    EXPECT_EQ(w->log.back(), "after slow child");
    EXPECT_TRUE(r.done());
}

TEST(RoutineTest, RoutineDiesWithItsComponent) {
    Engine engine;
    GameObject* o = engine.createObject("W");
    auto* w = o->addComponent<Waiter>();
    Routine r = w->startRoutine(w->run());
    engine.destroy(o);
    engine.step();
    EXPECT_TRUE(r.done());
    EXPECT_EQ(engine.routines().running(), 0u);
    engine.runFor(1.0);  // nothing resumes into the freed component (ASan would say)
}

// One routine stops another object's routines in the pass that resumes it. Nobody holds the
// victim's handle, so the runner's list was all that kept its state: the rest of the pass must
// still see it as killed, not read freed memory (ASan would say).
class Stopper : public Component {
public:
    GameObject* victim = nullptr;
    Routine stopNextFrame() {
        co_await NextFrame{};
        engine().stopActivity(*victim);
    }
};
class Sleeper : public Component {
public:
    bool woke = false;
    Routine nap() {
        co_await NextFrame{};
        woke = true;
    }
};

TEST(RoutineTest, ARoutineStoppedByAnEarlierOneInThePassIsNotResumed) {
    Engine engine;
    auto* stopper = engine.createObject("Stopper")->addComponent<Stopper>();
    auto* sleeper = engine.createObject("Sleeper")->addComponent<Sleeper>();
    stopper->victim = sleeper->gameObject();
    engine.step();
    stopper->startRoutine(stopper->stopNextFrame());
    sleeper->startRoutine(sleeper->nap());  // handle dropped: only the runner holds it
    engine.step();
    EXPECT_FALSE(sleeper->woke);
    EXPECT_EQ(engine.routines().running(), 0u);
}

// A WaitUntil stands for a poll a frame at a time: it must resume in the very pass the poll would
// see its condition, whether what makes it true runs before or after it in the pass.
class Poller : public Component {
public:
    bool flag = false;
    std::vector<std::string> log;
    Routine poll() {
        while (!flag) co_await NextFrame{};
        log.push_back("poll@" + std::to_string(engine().clock().frame));
    }
    Routine until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until@" + std::to_string(engine().clock().frame));
    }
    Routine setAt(std::uint64_t frame) {
        while (engine().clock().frame < frame) co_await NextFrame{};
        flag = true;
    }
};

TEST(RoutineTest, WaitUntilResumesWhereAPollWouldAndShowsAsAFrameWait) {
    struct Case {
        const char* what;
        bool setterFirst;
        bool readyAtOnce;
    };
    const Case cases[] = {{"set earlier in the pass", true, false},
                          {"set later in the pass", false, false},
                          {"ready at once", false, true}};
    for (const Case& c : cases) {
        Engine engine;
        auto* p = engine.createObject("P")->addComponent<Poller>();
        engine.step();
        const std::uint64_t start = engine.clock().frame;
        p->flag = c.readyAtOnce;
        if (c.setterFirst) p->startRoutine(p->setAt(start + 3));
        p->startRoutine(p->poll());
        Routine until = p->startRoutine(p->until());
        if (!c.setterFirst) p->startRoutine(p->setAt(start + 3));
        if (c.readyAtOnce) {
            EXPECT_TRUE(until.done()) << c.what;
            EXPECT_EQ(p->log, (std::vector<std::string>{"poll@" + std::to_string(start), "until@" + std::to_string(start)}));
            continue;
        }
        engine.step();
        for (const RoutineRunner::Listed& r : engine.routines().list()) {
            EXPECT_EQ(r.wait, RoutineState::Wait::Frame) << c.what << " " << r.name;
            EXPECT_EQ(r.wakeFrame, engine.clock().frame + 1) << c.what << " " << r.name;
        }
        for (int i = 0; i < 5; ++i) engine.step();
        const std::string at = std::to_string(start + (c.setterFirst ? 3 : 4));
        EXPECT_EQ(p->log, (std::vector<std::string>{"poll@" + at, "until@" + at})) << c.what;
        EXPECT_TRUE(until.done()) << c.what;
    }
}

}  // namespace

namespace {

class Lister : public Component {
public:
    Lister() {
        for (const char* name : {"Late", "Soon", "Dropped", "Now"}) defineStep(name, [] {});
    }
    Routine sleeper() { co_await WaitMs{1000}; }
    Routine napper() {
        for (;;) co_await NextFrame{};
    }
    Routine outer() { co_await sleeper(); }
};

TEST(SchedulerTest, ListShowsTheCallsStillToRunInTheOrderTheyWillRun) {
    Engine engine;
    auto* a = engine.createObject("A")->addComponent<Lister>();
    auto* gone = engine.createObject("Gone")->addComponent<Lister>();
    engine.step();
    a->invoke("Late", 2.0);
    a->invoke("Soon", 0.5);
    a->invoke("Dropped", 0.1);
    a->cancelInvoke("Dropped");
    a->invoke("Now", 0);
    a->invoke("Soon", 0.5);  // a second one of the same name, scheduled later
    gone->invoke("Soon", 0.2);
    engine.destroy(gone->gameObject());
    engine.step();

    std::vector<std::pair<std::string, double>> listed;
    for (const Scheduler::Listed& c : engine.scheduler().list()) {
        EXPECT_EQ(c.owner, a);
        listed.emplace_back(std::string(c.step), c.due - 1.0 / 60);
    }
    // "Now" ran in the frame just stepped.
    const std::vector<std::pair<std::string, double>> expected = {{"Soon", 0.5}, {"Soon", 0.5}, {"Late", 2.0}};
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].first, expected[i].first) << i;
        EXPECT_NEAR(listed[i].second, expected[i].second, 1e-9) << i;
    }
    a->invoke("Now", 0);
    EXPECT_EQ(engine.scheduler().list().front().step, "Now") << "a zero-delay call is due first";
}

TEST(RoutineTest, ListShowsRunningRoutinesByOwnerNameAndWait) {
    Engine engine;
    auto* a = engine.createObject("A")->addComponent<Lister>();
    auto* gone = engine.createObject("Gone")->addComponent<Lister>();
    engine.step();
    a->startRoutine(a->napper());
    a->startRoutine(a->outer());  // outer waits for sleeper, which it started
    gone->startRoutine(gone->napper());
    engine.destroy(gone->gameObject());

    struct Row {
        std::string name;
        RoutineState::Wait wait;
    };
    std::vector<Row> rows;
    for (const RoutineRunner::Listed& r : engine.routines().list()) {
        if (r.owner == a) rows.push_back({r.name, r.wait});
        if (r.wait == RoutineState::Wait::Time) {
            EXPECT_NEAR(r.wakeTime, 1.0 / 60 + 1.0, 1e-9);
        }
    }
    // Named as the compiler names the coroutine function, namespaces included.
    const Row expected[] = {{"::Lister::napper", RoutineState::Wait::Frame},
                            {"::Lister::outer", RoutineState::Wait::Other},
                            {"::Lister::sleeper", RoutineState::Wait::Time}};
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].name.ends_with(expected[i].name)) << rows[i].name;
        EXPECT_EQ(rows[i].wait, expected[i].wait) << i;
    }
    engine.step();
    EXPECT_EQ(engine.routines().list().size(), 3u) << "the gone owner's routine is not listed";
}

TEST(RoutineTest, NamesDropTheReturnTypeAndTheArguments) {
    struct Case {
        const char* function;
        const char* name;
    };
    const Case cases[] = {
        {"sp::Routine sp::game::LoadingSceneManager::LoadAsync(std::string)", "sp::game::LoadingSceneManager::LoadAsync"},
        {"sp::Routine sp::game::{anonymous}::walk(sp::game::Character*, std::vector<int, std::allocator<int> >)",
         "sp::game::{anonymous}::walk"},
        {"sp::Routine f()", "f"},
        {"std::pair<int, int> g(int)", "g"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoutineRunner::routineName(c.function), c.name) << c.function;
    }
}

}  // namespace
