// Lifecycle order, deferred destruction, weak references and events.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/MemoryPrefs.h"
#include "platform/SceneFile.h"
#include "platform/TweenSystem.h"
#include "platform/WeakRef.h"

using namespace sp;

namespace {

std::vector<std::string>* gLog = nullptr;

// Writes "<object>:<hook>" for every hook it receives.
class Recorder : public Component {
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationQuit() override { note("quit"); }

private:
    void note(const char* hook) { gLog->push_back(gameObject()->name() + ":" + hook); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        engine.registry().add<Recorder>("Recorder");
    }
    void TearDown() override { gLog = nullptr; }

    std::vector<GameObject*> load(const std::string& json) {
        auto roots = SceneFile::buildFromJson(engine, nlohmann::json::parse(json), "test.json", "Test");
        engine.goLive(roots);
        return roots;
    }
    // A root A over B over C, and a second root D: the tree the stamp and shown-change tables
    // change step by step.
    struct Tree {
        GameObject* a;
        GameObject* b;
        GameObject* c;
        GameObject* d;
    };
    Tree makeTree() {
        GameObject* a = engine.createObject("A");
        GameObject* b = engine.createObject("B", a);
        GameObject* c = engine.createObject("C", b);
        return {a, b, c, engine.createObject("D")};
    }

    // The log since the last call.
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }

    std::vector<std::string> log;
    Engine engine;
};

constexpr const char* kNested = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}], "children": [
    {"name": "B", "active": false, "components": [{"type": "Recorder"}], "children": [
      {"name": "C", "components": [{"type": "Recorder"}]}]}]},
  {"name": "D", "components": [{"type": "Recorder"}], "children": [
    {"name": "E", "components": [{"type": "Recorder"}]}]}
]})";

TEST_F(EngineTest, HooksRunInSceneOrderAndSkipInactiveObjects) {
    load(kNested);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:awake", "A:enable", "D:awake", "D:enable", "E:awake", "E:enable"}));

    // 1/50 s: exactly one physics step this frame.
    engine.step(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:start", "D:start", "E:start", "A:fixed", "D:fixed", "E:fixed",
                                                "A:update", "D:update", "E:update", "A:late", "D:late", "E:late"}));

    // Switching B on wakes B and its child at once; they start next frame and then keep scene order.
    engine.findByName("B")->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"B:awake", "B:enable", "C:awake", "C:enable"}));
    engine.step(0.01);  // no physics step due
    EXPECT_EQ(take(), (std::vector<std::string>{"B:start", "C:start", "A:update", "B:update", "C:update", "D:update",
                                                "E:update", "A:late", "B:late", "C:late", "D:late", "E:late"}));

    // Destruction waits for the end of the frame, then disables and destroys the whole tree.
    engine.destroy(engine.findByName("A"));
    engine.step(0.005);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:update", "B:update", "C:update", "D:update", "E:update", "A:late",
                                                "B:late", "C:late", "D:late", "E:late", "A:disable", "B:disable",
                                                "C:disable", "A:destroy", "B:destroy", "C:destroy"}));
}

TEST_F(EngineTest, ObjectThatNeverWokeIsNotDestroyedWithHooksAndQuitReachesActiveOnly) {
    load(kNested);
    engine.step(0.01);
    take();
    EXPECT_TRUE(engine.quit());
    // B and C never woke: no quit, no disable, no destroy for them.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:quit", "D:quit", "E:quit", "A:disable", "A:destroy", "D:disable",
                                                "E:disable", "D:destroy", "E:destroy"}));
    engine.step(0.1);  // after quit nothing runs
    EXPECT_TRUE(take().empty());
}

TEST_F(EngineTest, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
    GameObject* o = engine.createObject("X");
    auto* r = o->addComponent<Recorder>();
    EXPECT_EQ(take(), (std::vector<std::string>{"X:awake", "X:enable"}));
    r->setEnabled(false);
    engine.step(0.005);  // short frames: no physics step due
    EXPECT_EQ(take(), (std::vector<std::string>{"X:disable"}));
    r->setEnabled(true);
    engine.step(0.005);
    EXPECT_EQ(take(), (std::vector<std::string>{"X:enable", "X:start", "X:update", "X:late"}));
}

// Runs a script of its own in its update, then notes the update.
class Scripted : public Component {
public:
    void update() override {
        if (script) script();
        gLog->push_back(gameObject()->name() + ":update");
    }
    std::function<void()> script;
};

// A pass visits the components live when it comes to them, in scene order, however hooks before
// them switch others (or themselves) on and off, and a component switched on again takes its
// place in scene order, not the end of the line.
TEST_F(EngineTest, HooksSwitchedOnAndOffMidPassKeepSceneOrder) {
    std::vector<Scripted*> s;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        s.push_back(engine.createObject(name)->addComponent<Scripted>());
    Scripted *a = s[0], *b = s[1], *c = s[2], *d = s[3], *e = s[4];
    engine.step(0.005);  // all started
    take();
    b->setEnabled(false);
    e->setEnabled(false);
    a->script = [&] {
        b->setEnabled(true);   // behind: runs in this pass
        c->setEnabled(false);  // behind: does not
    };
    d->script = [&] {
        d->setEnabled(false);  // itself: the next one is not skipped
        a->setEnabled(false);  // in front: the pass does not slip back
        a->setEnabled(true);   // nor run it twice
        e->setEnabled(true);
    };
    engine.step(0.005);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:update", "B:update", "D:update", "E:update", "F:update"}));

    a->script = nullptr;
    d->script = nullptr;
    d->setEnabled(true);
    c->setEnabled(true);
    engine.findByName("B")->setActive(false);
    engine.findByName("B")->setActive(true);
    engine.step(0.005);
    EXPECT_EQ(take(), (std::vector<std::string>{"A:update", "B:update", "C:update", "D:update", "E:update", "F:update"}));
}

TEST_F(EngineTest, DestroyedTargetReadsAsNoneAfterTheFrame) {
    GameObject* o = engine.createObject("Target");
    auto* r = o->addComponent<Recorder>();
    WeakRef<GameObject> obj(o);
    WeakRef<Recorder> comp(r);
    WeakRef<GameObject> child(engine.createObject("Child", o));
    // Plain pointers kept while the count of destroyed objects stays are as good as references.
    const std::uint64_t destroyed = engine.objectsDestroyed();
    engine.destroy(o);
    EXPECT_TRUE(obj) << "still there until the end of the frame";
    EXPECT_TRUE(comp);
    EXPECT_EQ(engine.objectsDestroyed(), destroyed);
    engine.step();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(child);
    EXPECT_EQ(engine.objectsDestroyed(), destroyed + 2);
    EXPECT_EQ(obj.get(), nullptr);
    EXPECT_TRUE(obj.destroyed());
    EXPECT_FALSE(WeakRef<GameObject>().destroyed()) << "never set is not destroyed";
}

// The searches keep a list per class between calls: it must lose what was destroyed and gain
// what came, in scene order, whether it was searched in between or not.
TEST_F(EngineTest, SearchesForAClassFollowComponentsThatComeAndGo) {
    // Whoever keeps what a search found while the count of components come or gone stays must
    // never hold a list the search would no longer give.
    std::string last;
    std::uint64_t lastChanges = 0;
    const auto names = [&] {
        std::string out;
        for (const Recorder* r : engine.findObjectsOfType<Recorder>(true)) out += r->gameObject()->name();
        if (engine.componentChanges() == lastChanges) {
            EXPECT_EQ(out, last) << "with no component come or gone";
        }
        last = out;
        lastChanges = engine.componentChanges();
        return out;
    };
    std::vector<GameObject*> made;
    const auto make = [&](const char* name) {
        made.push_back(engine.createObject(name));
        made.back()->addComponent<Recorder>();
    };
    make("A");
    make("B");
    make("C");
    EXPECT_EQ(names(), "ABC");
    engine.destroy(made[1]);
    engine.step();
    EXPECT_EQ(names(), "AC") << "searched just before the destruction";
    make("D");
    EXPECT_EQ(names(), "ACD");
    make("E");
    engine.destroy(made[0]);
    engine.step();
    EXPECT_EQ(names(), "CDE") << "a newcomer not searched for yet, then a destruction";
    engine.destroy(made[4]);
    engine.step();
    make("F");
    EXPECT_EQ(names(), "CDF");
    EXPECT_EQ(engine.findObjectOfType<Recorder>()->gameObject()->name(), "C");
}

TEST_F(EngineTest, DelayedDestroyRemovesAfterItsTime) {
    GameObject* o = engine.createObject("Later");
    WeakRef<GameObject> ref(o);
    engine.destroy(o, 1.0);
    engine.runFor(0.98);
    EXPECT_TRUE(ref);
    engine.runFor(0.05);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, ReparentingKeepsWorldPlacement) {
    GameObject* p = engine.createObject("Parent");
    p->setLocalPosition({10, 0, 0});
    p->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    p->setLocalScale(glm::vec3(2.0f));
    GameObject* c = engine.createObject("Child");
    c->setPosition({1, 2, 3});
    c->setParent(p);
    EXPECT_NEAR(glm::distance(c->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(c->lossyScale() - glm::vec3(1.0f)), 0.0f, 1e-5f);
    c->setParent(nullptr);
    EXPECT_NEAR(glm::distance(c->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // Moving under an inactive parent switches the child off.
    auto* r = c->addComponent<Recorder>();
    p->setActive(false);
    take();
    c->setParent(p);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(r->isActiveAndEnabled());
    EXPECT_EQ(take(), (std::vector<std::string>{"Child:disable"}));
}

// World values are cached; each change above an object must reach it. The reference composes
// the local values up the chain, the way world values were computed before there was a cache.
// Positions and frames (rotation and scale) go stale apart, so each run reads only some of the
// values between the changes (another kind per object and step, shifted from run to run), which
// leaves the others stale across the next change.
TEST_F(EngineTest, CachedWorldTransformsFollowEveryChangeAbove) {
    struct World {
        glm::vec3 p, s;
        glm::quat r;
    };
    std::function<World(const GameObject*)> composed = [&](const GameObject* o) -> World {
        if (!o->parent()) return {o->localPosition(), o->localScale(), o->localRotation()};
        const World w = composed(o->parent());
        return {w.p + w.r * (w.s * o->localPosition()), w.s * o->localScale(), w.r * o->localRotation()};
    };
    enum Read { Position, Rotation, Scale, Everything };
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        GameObject* a = engine.createObject("A");
        GameObject* b = engine.createObject("B", a);
        GameObject* c = engine.createObject("C", b);
        GameObject* d = engine.createObject("D", a);
        GameObject* other = engine.createObject("Other");
        b->setLocalPosition({1, 0, 0});
        c->setLocalPosition({0, 0, 2});
        d->setLocalPosition({0, 3, 0});
        other->setLocalPosition({5, 5, 5});

        const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 0, 1)));
        // A move in world space lands there (its local value is worked out with the parent's
        // current inverse, not one of an earlier rotation).
        const auto moveTo = [&](GameObject* o, glm::vec3 world) {
            o->setPosition(world);
            EXPECT_NEAR(glm::distance(composed(o).p, world), 0.0f, 1e-4f) << o->name();
        };
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"first read", [] {}},
            {"root moves", [&] { a->setLocalPosition({10, 0, 0}); }},
            {"middle turns", [&] { b->setLocalRotation(turn); }},
            {"root scales", [&] { a->setLocalScale({2, 1, 3}); }},
            {"leaf moves in world space", [&] { moveTo(c, {4, 4, 4}); }},
            {"middle turns in world space", [&] { b->setRotation(glm::inverse(turn)); }},
            {"leaf moves in world space under the turned middle", [&] { moveTo(c, {-3, 1, 2}); }},
            {"root turns, then its child moves in world space", [&] {
                 a->setLocalRotation(tilt);
                 moveTo(b, {2, 2, 2});
             }},
            {"leaf turns in world space", [&] { c->setRotation(tilt); }},
            {"leaf moves under the other root", [&] { c->setParent(other); }},
            {"middle moves under the leaf's old sibling, keeping local values", [&] { b->setParent(d, false); }},
            {"the other root moves", [&] { other->setLocalPosition({-1, 0, 1}); }},
            {"middle becomes a root", [&] { b->setParent(nullptr); }},
        };
        int step = 0;
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            change();
            int index = 0;
            for (const GameObject* o : {a, b, c, d, other}) {
                const World w = composed(o);
                const int read = (run + step + index++) % 4;
                if (read == Position || read == Everything) {
                    EXPECT_EQ(o->position(), w.p) << o->name();
                }
                if (read == Scale || read == Everything) {
                    EXPECT_EQ(o->lossyScale(), w.s) << o->name();
                }
                if (read == Rotation || read == Everything) {
                    EXPECT_EQ(o->rotation(), w.r) << o->name();
                }
            }
            ++step;
        }
    }
}

// Under an unturned, unscaled parent a child's world position skips the rotation's product when
// that changes nothing; it must still be the product's value to the bit, zeros' signs, NaNs and
// infinities included, both ways (world from local, local from world).
TEST_F(EngineTest, WorldPositionsUnderAPlainParentAreTheFullProductsBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 offsets[] = {
        {1, 2, 3},         {0.0f, 0.0f, 0.0f}, {-0.0f, 1, 2},   {1, -0.0f, -0.0f}, {1e-40f, -3, 0.0f},
        {inf, 1, 1},       {1, -inf, 1},       {nan, 1, 1},     {-1e30f, 1e30f, 7},
    };
    struct Frame {
        const char* what;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const Frame frames[] = {
        {"plain", {0.5f, 0.0f, 15.8f}, {1, 0, 0, 0}, glm::vec3(1.0f)},
        {"plain, at the origin", glm::vec3(0.0f), {1, 0, 0, 0}, glm::vec3(1.0f)},
        {"no turn written with negative zeros", {-2, 0.0f, 3}, {1, -0.0f, -0.0f, -0.0f}, glm::vec3(1.0f)},
        {"scaled", {1, 1, 1}, {1, 0, 0, 0}, {1, 2, 1}},
        {"turned", {1, 0, 1}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), glm::vec3(1.0f)},
    };
    const auto sameBits = [](const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    GameObject* parent = engine.createObject("Parent");
    GameObject* child = engine.createObject("Child", parent);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        parent->setLocalPosition(f.position);
        parent->setLocalRotation(f.rotation);
        parent->setLocalScale(f.scale);
        const glm::quat r = parent->rotation();
        const glm::vec3 s = parent->lossyScale();
        for (const glm::vec3& v : offsets) {
            SCOPED_TRACE(::testing::Message() << v.x << " " << v.y << " " << v.z);
            child->setLocalPosition(v);
            EXPECT_TRUE(sameBits(child->position(), f.position + r * (s * v)));
            // As a world point itself too: a negative zero there stays one in the offset.
            for (const glm::vec3& world : {f.position + v, v}) {
                child->setPosition(world);
                const glm::vec3 back = glm::inverse(r) * (world - f.position);
                const glm::vec3 local{s.x != 0 ? back.x / s.x : 0.0f, s.y != 0 ? back.y / s.y : 0.0f,
                                      s.z != 0 ? back.z / s.z : 0.0f};
                EXPECT_TRUE(sameBits(child->localPosition(), local));
            }
        }
    }
}

// A reading of an object's activity, chain of parents and components' switches, kept by its
// hierarchy stamp, is never stale: whatever changes any of them, for the object itself or from
// above, moves its stamp. Moves and turns leave it, so it can be kept across frames.
TEST_F(EngineTest, AHierarchyStampMovesWithEveryChangeOfActivityOrParentsAbove) {
    const auto [a, b, c, d] = makeTree();
    GameObject* hidden = engine.createObject("Hidden", b, false);
    const std::vector<GameObject*> all{a, b, c, hidden, d};
    Recorder* onB = b->addComponent<Recorder>();
    c->addComponent<Recorder>();

    struct Reading {
        bool active;
        std::vector<const GameObject*> above;
        std::vector<bool> shown;  // its components, active and enabled
        std::uint64_t stamp;
    };
    const auto read = [](const GameObject* o) {
        Reading r{o->activeInHierarchy(), {}, {}, o->hierarchyStamp()};
        for (const GameObject* p = o->parent(); p; p = p->parent()) r.above.push_back(p);
        for (const auto& comp : o->components()) r.shown.push_back(comp->isActiveAndEnabled());
        return r;
    };
    struct Change {
        const char* what;
        std::function<void()> change;
        bool stampsKept;  // nothing it does changes activity, parents or switches
    };
    const Change changes[] = {
        {"a move and a turn", [&] { b->setLocalPosition({1, 2, 3}); a->setRotation(glm::quat(0, 0, 1, 0)); }, true},
        {"a component of the middle switched off", [&] { onB->setEnabled(false); }, false},
        {"switched off again", [&] { onB->setEnabled(false); }, true},
        {"and on", [&] { onB->setEnabled(true); }, false},
        {"the middle is hidden", [&] { b->setActive(false); }, false},
        {"the hidden one is told to hide again", [&] { hidden->setActive(false); }, true},
        {"the middle shows again", [&] { b->setActive(true); }, false},
        {"the middle goes under another root", [&] { b->setParent(d); }, false},
        {"the same parent again", [&] { b->setParent(d); }, true},
        {"that root is hidden and the hidden one shown under it", [&] { d->setActive(false); hidden->setActive(true); }, false},
        {"the leaf becomes a root", [&] { c->setParent(nullptr); }, false},
        {"the first root goes under the other, keeping its local values", [&] { a->setParent(d, false); }, false},
    };
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        std::vector<Reading> before;
        for (const GameObject* o : all) before.push_back(read(o));
        step.change();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Reading now = read(all[i]);
            if (now.stamp == before[i].stamp) {
                EXPECT_EQ(now.active, before[i].active) << all[i]->name();
                EXPECT_EQ(now.above, before[i].above) << all[i]->name();
                EXPECT_EQ(now.shown, before[i].shown) << all[i]->name();
            }
            if (step.stampsKept) {
                EXPECT_EQ(now.stamp, before[i].stamp) << all[i]->name();
            }
        }
    }
    // One made later never shows an earlier object's stamp.
    const GameObject* fresh = engine.createObject("Fresh");
    for (const GameObject* o : all) EXPECT_GT(fresh->hierarchyStamp(), o->hierarchyStamp());
}

// Whoever keeps what it saw of the scene while the count of shown changes stays must never hold
// a reading the scene would no longer give: which objects live, whether each is active, under
// which objects, and whether each component is active and enabled.
TEST_F(EngineTest, TheCountOfShownChangesMovesWithEverythingThatChangesWhatIsShown) {
    const auto [a, b, c, d] = makeTree();
    Recorder* onB = b->addComponent<Recorder>();
    Recorder* onC = c->addComponent<Recorder>();
    engine.step();

    const auto read = [&] {
        std::string out;
        for (const GameObject* o : engine.roots()) {
            std::vector<const GameObject*> todo{o};
            while (!todo.empty()) {
                const GameObject* x = todo.back();
                todo.pop_back();
                out += x->name() + (x->activeInHierarchy() ? "+" : "-") + "<" + (x->parent() ? x->parent()->name() : "") + " ";
                for (const auto& comp : x->components()) out += comp->isActiveAndEnabled() ? "[on] " : "[off] ";
                for (const GameObject* ch : x->children()) todo.push_back(ch);
            }
        }
        return out;
    };
    struct Change {
        const char* what;
        std::function<void()> change;
        bool kept;  // nothing it does changes what is shown
    };
    const Change changes[] = {
        {"a move, a turn and a step", [&] { b->setLocalPosition({1, 2, 3}); a->setRotation(glm::quat(0, 0, 1, 0)); engine.step(); }, true},
        {"a component switched off", [&] { onC->setEnabled(false); }, false},
        {"switched off again", [&] { onC->setEnabled(false); }, true},
        {"its object hidden", [&] { c->setActive(false); }, false},
        {"switched on while its object is hidden", [&] { onC->setEnabled(true); }, false},
        {"the hidden object shows again", [&] { c->setActive(true); }, false},
        {"the middle goes under another root", [&] { b->setParent(d); }, false},
        {"the same parent again", [&] { b->setParent(d); }, true},
        {"a component added", [&] { d->addComponent<Recorder>(); }, false},
        {"an object made", [&] { engine.createObject("E", a); }, false},
        {"a destroy asked for, not yet done", [&] { engine.destroy(c); }, true},
        {"the frame that carries it out", [&] { engine.step(); }, false},
        {"a component switched on the object left", [&] { onB->setEnabled(false); }, false},
    };
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        const std::uint64_t count = engine.shownChanges();
        const std::string before = read();
        step.change();
        if (engine.shownChanges() == count) {
            EXPECT_EQ(read(), before);
        }
        EXPECT_EQ(engine.shownChanges() == count, step.kept);
    }
}

// A watch's count stays only while every object under it keeps its stamp, whether the change is
// its own or comes from above; changes to objects under no watch, or under another, leave it.
TEST_F(EngineTest, AStampWatchCountsTheStampsOfItsObjectsOnly) {
    const auto [a, b, c, d] = makeTree();
    Recorder* onC = c->addComponent<Recorder>();
    const int leaves = engine.newStampWatch(), middle = engine.newStampWatch();
    ASSERT_GE(leaves, 0);
    ASSERT_NE(leaves, middle);
    c->watchStamp(leaves);
    d->watchStamp(leaves);
    b->watchStamp(middle);
    d->watchStamp(middle);
    const std::vector<GameObject*> watched{b, c, d};

    struct Change {
        const char* what;
        std::function<void()> change;
        bool leavesMove, middleMoves;
    };
    const Change changes[] = {
        {"a move and a step", [&] { a->setLocalPosition({1, 0, 0}); engine.step(); }, false, false},
        {"a component of a leaf switched off", [&] { onC->setEnabled(false); }, true, false},
        {"the root above hidden", [&] { a->setActive(false); }, true, true},
        {"hidden again", [&] { a->setActive(false); }, false, false},
        {"an object under no watch made and put under the middle", [&] { engine.createObject("E")->setParent(b); }, false, false},
        {"the root under no watch shown", [&] { a->setActive(true); }, true, true},
        {"the middle under the other root", [&] { b->setParent(d); }, true, true},
        {"the leaf becomes a root", [&] { c->setParent(nullptr); }, true, false},
        {"the object under both hidden", [&] { d->setActive(false); }, true, true},
    };
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        const std::uint64_t countLeaves = engine.stampWatchCount(leaves), countMiddle = engine.stampWatchCount(middle);
        std::vector<std::uint64_t> stamps;
        for (const GameObject* o : watched) stamps.push_back(o->hierarchyStamp());
        step.change();
        EXPECT_EQ(engine.stampWatchCount(leaves) != countLeaves, step.leavesMove);
        EXPECT_EQ(engine.stampWatchCount(middle) != countMiddle, step.middleMoves);
        if (engine.stampWatchCount(leaves) == countLeaves) {
            EXPECT_EQ(c->hierarchyStamp(), stamps[1]);
            EXPECT_EQ(d->hierarchyStamp(), stamps[2]);
        }
        if (engine.stampWatchCount(middle) == countMiddle) {
            EXPECT_EQ(b->hierarchyStamp(), stamps[0]);
            EXPECT_EQ(d->hierarchyStamp(), stamps[2]);
        }
    }
    // The watches run out, and say so.
    int last = middle;
    for (int i = 2; i < Engine::kStampWatches; ++i) last = engine.newStampWatch();
    EXPECT_EQ(last, Engine::kStampWatches - 1);
    EXPECT_EQ(engine.newStampWatch(), -1);
}

// Work started for an object and the objects under it: a move, a counter, a scheduled call and
// routines (one of which stops its own object while it runs).
class Busy : public Component {
public:
    Busy() {
        defineStep("Ring", [this] { notes.push_back("ring"); });
    }
    void begin() {
        invoke("Ring", 0.5);
        engine().tweens().counter(0, 10, 1.0f, [this](int) { ++counts; }, this);
        engine().tweens().onComplete(engine().tweens().move(*gameObject(), {5, 0, 0}, 1.0f, false),
                                     [this] { notes.push_back("arrived"); });
        startRoutine(wait());
    }
    Routine wait() {
        co_await WaitMs{300};
        notes.push_back("woke");
    }
    Routine stopSelfThenWait() {
        engine().stopActivity(*gameObject());
        notes.push_back("ran on to its wait");
        co_await NextFrame{};
        notes.push_back("after the wait");
    }
    std::vector<std::string> notes;
    int counts = 0;
};

TEST_F(EngineTest, StopActivityEndsEverythingRunningForAnObjectAndItsChildrenOnly) {
    GameObject* parent = engine.createObject("Parent");
    GameObject* child = engine.createObject("Child", parent);
    GameObject* other = engine.createObject("Other");
    Busy* p = parent->addComponent<Busy>();
    Busy* c = child->addComponent<Busy>();
    Busy* o = other->addComponent<Busy>();
    for (Busy* b : {p, c, o}) b->begin();
    engine.step();
    const int countsBefore = c->counts;

    engine.stopActivity(*parent);
    engine.runFor(2.0);
    for (Busy* b : {p, c}) {
        EXPECT_TRUE(b->notes.empty()) << b->gameObject()->name();
        EXPECT_LT(b->gameObject()->position().x, 1.0f) << "the move stopped where it was";
        EXPECT_FALSE(b->isInvoking("Ring"));
    }
    EXPECT_EQ(c->counts, countsBefore) << "the counter stopped";
    EXPECT_EQ(o->notes, (std::vector<std::string>{"woke", "ring", "arrived"})) << "others carry on";
    EXPECT_TRUE(parent->activeSelf());

    // A routine that stops its own object runs on to its next wait and ends there.
    p->startRoutine(p->stopSelfThenWait());
    engine.runFor(0.5);
    EXPECT_EQ(p->notes, (std::vector<std::string>{"ran on to its wait"}));
    EXPECT_EQ(engine.routines().running(), 0u);
}

// While the save can't be written, play goes on: values stay in memory, the engine tries the
// flush again the next frame and then once a game second, and stops once it went through.
TEST_F(EngineTest, AFailedFlushIsRetriedUntilItGoesThrough) {
    auto owned = std::make_unique<MemoryPrefs>();
    MemoryPrefs& store = *owned;
    engine.setPrefs(std::move(owned));
    store.setUnavailable("disk on fire");
    store.setInt("coins", 10);
    EXPECT_FALSE(store.flush());
    store.setInt("coins", 20);

    engine.step(0.1);  // the retry on the next frame fails too
    EXPECT_EQ(store.lastError(), "disk on fire");
    EXPECT_EQ(store.getInt("coins"), 20);
    store.setUnavailable("");
    engine.runFor(0.8, 0.1);
    EXPECT_EQ(store.flushCount(), 0) << "no retry before a second has passed";
    engine.runFor(0.2, 0.1);
    EXPECT_EQ(store.flushCount(), 1);
    EXPECT_EQ(store.lastError(), "");
    EXPECT_EQ(store.durableEntries(), (std::vector<std::pair<std::string, int32_t>>{{"coins", 20}}));

    store.setInt("coins", 30);  // pending without a failure: the game decides when to flush
    engine.runFor(3, 0.1);
    EXPECT_EQ(store.flushCount(), 1);
}

// Saves asked for during a frame are made once, when it ends: however many writers ask, a frame
// is one flush, and what it set is durable when it is over, even when an error cuts it short.
// Asked for outside a frame, the flush is made at once.
class Saver : public Component {
public:
    int asks = 1;
    bool fail = false;
    void update() override {
        for (int i = 0; i < asks; ++i) {
            engine().prefs().setInt("coins", engine().prefs().getInt("coins") + 1);
            engine().flushPrefs();
        }
        if (fail) throw std::runtime_error("broken");
    }
};

TEST_F(EngineTest, SavesAskedForInAFrameAreOneFlushAtItsEnd) {
    auto owned = std::make_unique<MemoryPrefs>();
    MemoryPrefs& store = *owned;
    engine.setPrefs(std::move(owned));
    Saver* saver = engine.createObject("Saver")->addComponent<Saver>();
    saver->asks = 3;
    engine.step();
    EXPECT_EQ(store.flushCount(), 1) << "three asks, one flush";
    EXPECT_EQ(store.durableEntries(), (std::vector<std::pair<std::string, int32_t>>{{"coins", 3}}));

    saver->asks = 1;
    saver->fail = true;
    EXPECT_THROW(engine.step(), std::runtime_error);
    EXPECT_EQ(store.flushCount(), 2) << "the frame cut short still saves what it set";
    EXPECT_EQ(store.durableEntries(), (std::vector<std::pair<std::string, int32_t>>{{"coins", 4}}));

    saver->gameObject()->setActive(false);
    store.setInt("coins", 10);
    engine.flushPrefs();
    EXPECT_EQ(store.flushCount(), 3) << "outside a frame: at once";
    engine.step();
    EXPECT_EQ(store.flushCount(), 3) << "nothing asked, nothing flushed";
}

// A save that may wait a second rides the next flush anyone asks for, or is made on its own once
// the second has passed.
class PatientSaver : public Component {
public:
    bool save = false;
    void update() override {
        if (!std::exchange(save, false)) return;
        engine().prefs().setInt("stock", engine().prefs().getInt("stock") + 1);
        engine().flushPrefsWithin(1.0);
    }
};

TEST_F(EngineTest, ASaveThatMayWaitIsMadeWithinItsTime) {
    auto owned = std::make_unique<MemoryPrefs>();
    MemoryPrefs& store = *owned;
    engine.setPrefs(std::move(owned));
    auto* patient = engine.createObject("Patient")->addComponent<PatientSaver>();
    engine.step(0.1);
    patient->save = true;
    engine.step(0.1);
    engine.runFor(0.9, 0.1);
    EXPECT_EQ(store.flushCount(), 0) << "not before its second";
    engine.step(0.1);
    EXPECT_EQ(store.flushCount(), 1);
    EXPECT_EQ(store.durableEntries(), (std::vector<std::pair<std::string, int32_t>>{{"stock", 1}}));

    patient->save = true;
    engine.step(0.1);
    store.setInt("coins", 5);
    engine.flushPrefs();  // outside a frame: at once, and it takes the waiting save along
    EXPECT_EQ(store.flushCount(), 2);
    engine.runFor(2.0, 0.1);
    EXPECT_EQ(store.flushCount(), 2) << "nothing left to wait for";
}

// The clock counts frames and physics steps and multiplies: adding 1/60 up drifts below 3 after
// 180 frames, and a dump stamped 3 s must say 3.
TEST_F(EngineTest, TheClockIsWholeStepsTimesTheirLength) {
    for (int i = 0; i < 180; ++i) engine.step(Clock::kFrameDeltaTime);
    EXPECT_EQ(engine.clock().frameTime, 3.0);
    EXPECT_EQ(engine.clock().fixedSteps, 150u);
    EXPECT_EQ(engine.clock().fixedTime, 3.0);
    // A frame of another length starts a new count from where the clock stands.
    engine.step(0.1);
    for (int i = 0; i < 60; ++i) engine.step(Clock::kFrameDeltaTime);
    EXPECT_EQ(engine.clock().frameTime, 4.1);
    EXPECT_EQ(engine.clock().fixedSteps, 205u);
}

TEST(EventTest, RaiseUsesASnapshotAndSkipsDeadOwners) {
    Engine engine;
    Event<int> ev;
    std::vector<std::string> calls;
    Subscription second = 0;
    ev.add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.remove(second);                                             // still called this raise
        ev.add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // heard next raise
    });
    second = ev.add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    GameObject* owner = engine.createObject("Owner");
    ev.add([&](int) { calls.push_back("owned"); }, owner);
    engine.destroy(owner);
    engine.step();
    ev.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    ev.remove(12345);  // not there: nothing happens
    calls.clear();
    ev.raise(2);
    EXPECT_EQ(calls[0], "first 2");
    EXPECT_EQ(calls[1], "late 2");
}

// A persistent object's event heard by every level load's objects, which never remove their
// handlers: the dead ones are dropped as new ones come, so the list stays as long as the living.
TEST(EventTest, HandlersOfDestroyedOwnersDoNotPileUp) {
    Engine engine;
    Event<int> ev;
    int calls = 0;
    const Subscription kept = ev.add([&](int) { ++calls; });
    for (int load = 0; load < 10000; ++load) {
        GameObject* station = engine.createObject("Station");
        ev.add([&](int) { ++calls; }, station);
        engine.destroy(station);
        engine.step();
    }
    EXPECT_LT(ev.size(), 40u);
    ev.raise(0);
    EXPECT_EQ(calls, 1);
    ev.remove(kept);
    ev.raise(0);
    EXPECT_EQ(calls, 1);
}

// Keeps its subscription as a member and nothing else: no removal written by hand.
class Listener : public Component {
public:
    Event<int>* source = nullptr;
    std::vector<int>* heard = nullptr;
    ScopedSubscription sub;
    void awake() override { sub = source->subscribe([this](int v) { heard->push_back(v); }, this); }
};

TEST(EventTest, AScopedSubscriptionEndsWithItsOwnerWhicheverGoesFirst) {
    Engine engine;
    std::vector<int> heard;
    Event<int> ev;
    GameObject* obj = engine.createObject("Listener", nullptr, false);
    auto* listener = obj->addComponent<Listener>();
    listener->source = &ev;
    listener->heard = &heard;
    obj->setActive(true);
    ev.raise(1);
    engine.destroy(obj);
    engine.step();
    EXPECT_TRUE(ev.empty()) << "removed, not merely skipped";
    ev.raise(2);
    EXPECT_EQ(heard, std::vector<int>{1});

    // The event goes first: the subscription has nothing left to remove.
    auto shortLived = std::make_unique<Event<int>>();
    ScopedSubscription outlives = shortLived->subscribe([&](int v) { heard.push_back(v); });
    EXPECT_TRUE(outlives.active());
    shortLived.reset();
    EXPECT_FALSE(outlives.active());
    outlives.reset();

    // Assigning ends the one held; a moved subscription and a moved event stay paired.
    heard.clear();
    Event<int> a;
    ScopedSubscription sub = a.subscribe([&](int v) { heard.push_back(10 + v); });
    sub = a.subscribe([&](int v) { heard.push_back(20 + v); });
    EXPECT_EQ(a.size(), 1u);
    Event<int> b = std::move(a);
    ScopedSubscription moved = std::move(sub);
    EXPECT_FALSE(sub.active());
    EXPECT_TRUE(a.empty()) << "a moved-from event is empty and usable";
    b.raise(1);
    EXPECT_EQ(heard, std::vector<int>{21});
    moved.reset();
    EXPECT_TRUE(b.empty());

    // A copy has the handlers but not the subscriptions.
    ScopedSubscription original = b.subscribe([&](int v) { heard.push_back(30 + v); });
    Event<int> copy = b;
    original.reset();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(copy.size(), 1u);
}

}  // namespace
