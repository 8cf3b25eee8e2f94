#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include <box2d/box2d.h>

namespace sp {

namespace {

// A position-frozen body keeps its own mass times this, so whatever pushes it meets
// something that behaves like a wall instead of sinking in and being shoved back each step.
constexpr float kFrozenMassScale = 1e6f;

// Two solid shapes closer than this touch (a character pressed against a wall sits at 0).
constexpr float kTouchSlop = 0.005f;
// The static shapes that stand still are listed per square of the floor this wide, each list
// holding the shapes within kCellMargin of its square: a character whose search box lies within
// that reads the list instead of searching, and every character that passes shares it.
constexpr float kCellSize = 1.0f;
constexpr float kCellMargin = 0.5f;
// Squares are counted up to this far from the origin; a search beyond is a search of its own.
constexpr float kCellReach = 1e6f;
// Pushes out of overlaps per slice of a move; walls meeting at a corner need two or three.
constexpr int kResolveIterations = 4;
// A move is cut into slices no longer than this share of the smallest solid radius.
constexpr float kSliceOfRadius = 0.5f;
constexpr int kMaxSlices = 64;

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 toGlm(const b2Vec2& v) { return {v.x, v.y}; }

bool contains(const b2AABB& outer, const b2AABB& inner) {
    return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
           inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

// Sorts a short list that is mostly in order already (what a character finds, the characters due
// in a step): an insertion sort, with no setup for the one or two entries of most calls.
template <class T, class Less>
void sortShort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const T x = v[i];
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

b2AABB circleBox(b2Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

b2AABB grow(b2AABB box, float by) {
    box.lowerBound -= b2Vec2(by, by);
    box.upperBound += b2Vec2(by, by);
    return box;
}

// Distance from `p` to the surface of a convex polygon in its own frame (negative inside), and
// the direction from the polygon toward `p`. Ignores the polygon's skin: boxes are exact.
float polygonSeparation(const b2PolygonShape& poly, b2Vec2 p, b2Vec2& normal) {
    int best = 0;
    float sMax = -std::numeric_limits<float>::max();
    for (int i = 0; i < poly.m_count; ++i) {
        const float s = b2Dot(poly.m_normals[i], p - poly.m_vertices[i]);
        if (s > sMax) {
            sMax = s;
            best = i;
        }
    }
    normal = poly.m_normals[best];
    if (sMax <= 0) return sMax;
    const b2Vec2 v1 = poly.m_vertices[best];
    const b2Vec2 v2 = poly.m_vertices[best + 1 < poly.m_count ? best + 1 : 0];
    // Beyond either end of the nearest face, the nearest point is that corner.
    const b2Vec2* corner = nullptr;
    if (b2Dot(p - v1, v2 - v1) <= 0) corner = &v1;
    else if (b2Dot(p - v2, v1 - v2) <= 0) corner = &v2;
    if (!corner) return sMax;
    const b2Vec2 d = p - *corner;
    const float len = d.Length();
    if (len > 0) normal = (1.0f / len) * d;
    return len;
}

// Handles: the slot's index + 1 in the low kSlotBits, the slot's generation above them. A freed
// slot is handed out again under the next generation, so the table stays as large as the most
// bodies (or shapes) alive at once, and a stale handle never reaches what came after it. 16 bits
// each: 65535 alive at once (a store has a hundred), and a slot serves 65536 lives (as many level
// loads) before it is retired.
constexpr unsigned kSlotBits = 16;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerations = 1u << (32 - kSlotBits);

std::size_t slotOf(std::uint64_t handle) { return static_cast<std::size_t>(handle & kSlotMask) - 1; }
std::uint32_t generationOf(std::uint64_t handle) { return static_cast<std::uint32_t>(handle >> kSlotBits); }
std::uint32_t handleOf(std::size_t slot, std::uint32_t generation) {
    return generation << kSlotBits | static_cast<std::uint32_t>(slot + 1);
}

}  // namespace

struct PhysicsWorld::Impl {
    // A static shape near a character, with its box at hand.
    struct Near {
        ShapeId id;
        b2AABB box;
    };
    // The still static shapes near one square of the floor (see kCellSize): those whose boxes
    // meet `box`, as of static epoch `epoch` (0: to be searched again).
    struct Cell {
        b2AABB box{b2Vec2(0, 0), b2Vec2(0, 0)};
        std::uint32_t epoch = 0;
        std::vector<Near> shapes;
    };
    struct Body {
        std::uint32_t generation = 0;  // of its slot
        b2Body* body = nullptr;  // rigid bodies only
        BodyKind kind = BodyKind::Static;
        bool alive = false;
        glm::vec2 target{0};
        bool moving = false;  // listed in movers
        bool frozenPosition = false;
        // A switched-off static body has no proxy and touches nothing: where it is moved to is
        // only kept here, and handed to its Box2D body when something reads or needs it
        // (switching it on, its shapes changing, its going). Its last move is all that counts.
        bool placePending = false;
        b2Vec2 pendingPos{0, 0};
        float pendingAngle = 0;
        bool drifts = false;  // a static body that moved while switched on (see setDrifting)
        // Characters (and whether a static body is switched on: Box2D's own flag says whether
        // it pairs it with rigid bodies, see rigidMovers).
        b2Vec2 pos{0, 0};
        float angle = 0;
        bool enabled = true;
        std::uint32_t rank = 0;  // the order characters were made in
        bool dirty = false;  // listed in dirty: contacts to bring up to date at the next step
        // Its contacts with what stands still were brought up to date where it stands: until it
        // moves, changes or a static shape near it does, bringing them up to date again would
        // find them as they are.
        bool settled = false;
        std::vector<ShapeId> shapes;
        uint16 solidLayers = 0, allLayers = 0;  // of its shapes
        uint16 reach = 0;                       // the layers its shapes meet
        float minRadius = 0;                    // of its solid shapes
        b2AABB ownBox{b2Vec2(0, 0), b2Vec2(0, 0)};  // around its origin and shapes, unturned
        // peopledLayers as of treeStamp peopledStamp (0: not worked out yet).
        std::uint32_t peopledStamp = 0;
        uint16 peopled = 0;
        // The list of the square it last searched in (see cellFor).
        const Cell* cell = nullptr;
        // What its last search found within hitsBox; at step hitsStep, when it stood alone
        // (standsAlone), else 0: its move's search then still holds at the step's pass. Unless
        // it is listed for the next step, it stands within hitsBox.
        std::vector<ShapeId> hits;
        b2AABB hitsBox{b2Vec2(0, 0), b2Vec2(0, 0)};
        std::uint64_t hitsStep = 0;
    };
    struct Shape {
        std::uint32_t generation = 0;  // of its slot
        b2Fixture* fixture = nullptr;  // shapes of rigid bodies
        BodyId body = 0;
        uint64_t user = 0;
        bool alive = false;
        bool sensor = false;
        int layer = 0;
        bool isStatic = false;  // a shape of a static body
        bool drifts = false;    // of a static body that moved while switched on (see setDrifting)
        // Circles of characters.
        b2Vec2 offset{0, 0};
        float radius = 0;
        // A character's circle: in its layer's character tree while the character is enabled. A
        // static shape: in the statics tree while its body is switched on, `box` being where it
        // lies (at its body's transform).
        int32 proxy = b2_nullNode;
        b2AABB box{b2Vec2(0, 0), b2Vec2(0, 0)};
        // Contacts with character shapes, kept on both sides, in ascending id.
        std::vector<ShapeId> touching;
    };

    // Only queues: bodies must not change while the world is locked.
    class Listener : public b2ContactListener {
    public:
        explicit Listener(Impl& impl) : impl_(impl) {}

        void BeginContact(b2Contact* contact) override { report(contact, true); }
        void EndContact(b2Contact* contact) override { report(contact, false); }

    private:
        void report(b2Contact* contact, bool begin) {
            const auto a = static_cast<ShapeId>(contact->GetFixtureA()->GetUserData().pointer);
            const auto b = static_cast<ShapeId>(contact->GetFixtureB()->GetUserData().pointer);
            if (begin) impl_.begin(a, b);
            else impl_.leave(a, b);
        }

        Impl& impl_;
    };

    // Wakes what a shape query finds.
    class Waker : public b2QueryCallback {
    public:
        bool ReportFixture(b2Fixture* fixture) override {
            b2Body* body = fixture->GetBody();
            if (body->GetType() != b2_staticBody) body->SetAwake(true);
            return true;
        }
    };

    // Collects the shapes of rigid bodies that move (not static) that a box meets.
    class Collector : public b2QueryCallback {
    public:
        explicit Collector(std::vector<ShapeId>& out) : out_(out) {}
        bool ReportFixture(b2Fixture* fixture) override {
            if (fixture->GetBody()->GetType() != b2_staticBody)
                out_.push_back(static_cast<ShapeId>(fixture->GetUserData().pointer));
            return true;
        }

    private:
        std::vector<ShapeId>& out_;
    };

    // Collects the shapes of one of the world's own trees (characters', statics).
    struct TreeCollector {
        std::vector<ShapeId>* out;
        bool QueryCallback(int32 proxy) {
            out->push_back(static_cast<ShapeId>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            return true;
        }
        const b2DynamicTree* tree;
    };

    Impl() : world(b2Vec2(0, 0)), listener(*this) {
        world.SetContactListener(&listener);
        std::fill(std::begin(collides), std::end(collides), static_cast<uint16>(0xFFFF));
    }

    Body* find(BodyId id) {
        if (id == 0 || slotOf(id) >= bodies.size()) return nullptr;
        Body& b = bodies[slotOf(id)];
        return b.alive && b.generation == generationOf(id) ? &b : nullptr;
    }
    const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

    Shape* findShape(ShapeId id) {
        if (id == 0 || slotOf(id) >= shapes.size()) return nullptr;
        Shape& s = shapes[slotOf(id)];
        return s.alive && s.generation == generationOf(id) ? &s : nullptr;
    }

    // A slot of `table`: a free one under its next generation, else a new one; kNoSlot when
    // every handle is in use.
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    template <class T>
    static std::size_t takeSlot(std::vector<T>& table, std::vector<std::size_t>& free) {
        if (free.empty()) {
            if (table.size() >= kSlotMask) return kNoSlot;
            table.emplace_back();
            return table.size() - 1;
        }
        const std::size_t i = free.back();
        free.pop_back();
        const std::uint32_t generation = table[i].generation + 1;
        table[i] = T{};
        table[i].generation = generation;
        return i;
    }
    // Slots freed since the last step may still be named in the lists the step works through
    // (moves, contacts due): they are handed out again only after it. A slot whose generations
    // ran out is retired, so no handle is ever handed out twice.
    template <class T>
    static void releaseSlots(const std::vector<T>& table, std::vector<std::size_t>& freed, std::vector<std::size_t>& free) {
        for (std::size_t i : freed)
            if (table[i].generation + 1 < kGenerations) free.push_back(i);
        freed.clear();
    }

    b2Filter filterOf(int layer) const {
        b2Filter f;
        f.categoryBits = static_cast<uint16>(1u << layer);
        f.maskBits = collides[layer];
        return f;
    }
    bool layersMeet(int a, int b) const { return (collides[a] >> b) & 1u; }

    // ---- rigid bodies ---------------------------------------------------------------------

    // A contact is only updated while one of its bodies is awake and not static, so after
    // anything that may start or end an overlap the bodies involved must be awake, or a
    // sleeping dynamic body would never see the enter or leave (characters never sleep).
    void wakeAround(b2Body* body) {
        if (!body->IsEnabled()) return;
        if (body->GetType() != b2_staticBody) {
            body->SetAwake(true);
            return;
        }
        if (rigidMovers == 0) return;  // nobody to wake: a flying bill looks for nobody each step
        Waker waker;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
    }

    // Hands a switched-off static body's kept move to Box2D.
    static void place(Body& b) {
        if (!b.placePending) return;
        b.placePending = false;
        b.body->SetTransform(b.pendingPos, b.pendingAngle);
    }

    // ResetMassData (called by Box2D on fixture and rotation changes) drops the override, so
    // this runs after each of them.
    void applyMass(Body& b) {
        b2Body* body = b.body;
        if (!body || body->GetType() != b2_dynamicBody) return;
        body->ResetMassData();
        if (!b.frozenPosition) return;
        b2MassData md;
        body->GetMassData(&md);
        // I is about the body origin; keep the inertia about the centre and scale only the mass.
        const float c2 = b2Dot(md.center, md.center);
        const float centreI = md.I - md.mass * c2;
        md.mass *= kFrozenMassScale;
        md.I = centreI > 0 ? centreI + md.mass * c2 : 0;
        body->SetMassData(&md);
    }

    // The static world changed (the layers that meet): every square's list is searched again,
    // and every character brings its contacts up to date at the next step.
    void staticWorldChanged() {
        ++staticEpoch;
        for (BodyId id : characters) {
            Body& c = bodies[slotOf(id)];
            c.settled = false;
            markDirty(c, id);
        }
    }

    // A static shape came, went or moved within `box` (where it was and where it is): the
    // awake characters it may reach where they stand (their last search's box) bring their
    // contacts up to date at the next step, and the squares whose lists may hold it are
    // searched again if it is one they list (it does not drift). Nobody else can touch it or
    // stop touching it; a switched-off character touches nothing.
    // A drifting shape's changes are gathered into one box until the next step, which looks for
    // the characters they reach once (bills fly a few at a time, and move at every step).
    void staticWorldChanged(const b2AABB& box, bool drifts) {
        const b2AABB reach = grow(box, kTouchSlop);
        if (drifts) {
            if (drifted) driftBox.Combine(reach);
            else driftBox = reach;
            drifted = true;
            return;
        }
        unsettleWithin(reach);
        for (auto& [key, cell] : cells)
            if (cell.epoch != 0 && b2TestOverlap(cell.box, reach)) cell.epoch = 0;
    }
    void unsettleWithin(const b2AABB& reach) {
        for (BodyId id : awake) {
            Body& c = bodies[slotOf(id)];
            if (!b2TestOverlap(c.hitsBox, reach)) continue;
            c.settled = false;
            markDirty(c, id);
        }
    }

    // Box2D hands a fixture's user data out only from a non-const fixture; it is only read here.
    static ShapeId idOf(const b2Fixture& f) { return static_cast<ShapeId>(const_cast<b2Fixture&>(f).GetUserData().pointer); }

    // Where a fixture's shape lies with its body where it is now (enabled or not). Shapes are
    // boxes and circles: one child each.
    static b2AABB shapeBox(const b2Fixture& f) {
        b2AABB box;
        f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
        return box;
    }
    b2AABB boxOf(const b2Fixture& f) const {
        // A switched-on static shape's proxy holds just that: each of its body's moves and its
        // making recompute it at the body's one transform.
        const Shape& s = shapes[slotOf(idOf(f))];
        return s.isStatic && s.proxy != b2_nullNode ? s.box : shapeBox(f);
    }

    // Where all of a body's shapes lie; a point at its origin when it has none.
    b2AABB boxOf(const b2Body& body) const {
        b2AABB box{body.GetPosition(), body.GetPosition()};
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) box.Combine(boxOf(*f));
        return box;
    }

    // ---- static shapes --------------------------------------------------------------------
    //
    // The switched-on static shapes are kept in trees of their own, for the characters'
    // searches. Box2D pairs static shapes only with rigid bodies that move, so it holds their
    // proxies only while there are any (rigidMovers).
    //
    // Two trees: `statics` holds the shapes of static bodies that never moved while switched on
    // (the store's fittings), which are listed by square of the floor (Cell); `drifting`
    // holds those of static bodies that did (a bill flying to the register, and lying there
    // afterwards), searched afresh by every search, so their moves leave the lists alone. A
    // body goes over to `drifting` at its first move while switched on, for good.

    b2DynamicTree& treeOf(const Shape& s) { return s.drifts ? drifting : statics; }

    void addStaticProxies(const b2Body& body) {
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) addStaticProxy(*f);
    }
    void addStaticProxy(const b2Fixture& f) {
        const ShapeId id = idOf(f);
        Shape& s = shapes[slotOf(id)];
        s.box = shapeBox(f);
        s.proxy = treeOf(s).CreateProxy(s.box, reinterpret_cast<void*>(uintptr_t{id}));
        if (s.drifts) ++driftingShapes;
    }
    void removeStaticProxies(const b2Body& body) {
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) removeProxy(shapes[slotOf(idOf(*f))]);
    }
    // After its body was put somewhere else, by `displacement`: a drifting shape's box in its
    // tree is made larger on the side it goes, so a flight re-inserts it only every few steps.
    void moveStaticProxies(const b2Body& body, b2Vec2 displacement) {
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            Shape& s = shapes[slotOf(idOf(*f))];
            s.box = shapeBox(*f);
            treeOf(s).MoveProxy(s.proxy, s.box, displacement);
        }
    }
    // A static body moved while switched on for the first time: its shapes leave the cached
    // tree for the drifting one.
    void setDrifting(Body& b) {
        b.drifts = true;
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            Shape& s = shapes[slotOf(idOf(*f))];
            if (s.proxy != b2_nullNode) {
                removeProxy(s);
                s.drifts = true;
                addStaticProxy(*f);
            }
            s.drifts = true;
        }
    }

    // Appends the drifting shapes whose boxes overlap `box`.
    void driftingNear(const b2AABB& box, std::vector<ShapeId>& out) {
        if (driftingShapes == 0) return;
        struct Collector {
            const Impl& w;
            const b2AABB& box;
            std::vector<ShapeId>& out;
            bool QueryCallback(int32 proxy) {
                const auto id = static_cast<ShapeId>(reinterpret_cast<uintptr_t>(w.drifting.GetUserData(proxy)));
                if (b2TestOverlap(w.shapes[slotOf(id)].box, box)) out.push_back(id);
                return true;
            }
        } collect{*this, box, out};
        drifting.Query(&collect, box);
    }

    // A kinematic or dynamic rigid body came (+1) or went (-1). The first to come hands Box2D
    // the switched-on static bodies, to pair with it; once the last is gone, Box2D lets them go.
    void rigidMoversChanged(int by) {
        const bool had = rigidMovers > 0;
        rigidMovers += by;
        if (had == (rigidMovers > 0)) return;
        for (Body& b : bodies)
            if (b.alive && b.kind == BodyKind::Static && b.enabled) b.body->SetEnabled(!had);
    }

    // A rigid body's shapes stop touching characters, reported at once.
    void endRigidContacts(b2Body* body) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            endContacts(static_cast<ShapeId>(f->GetUserData().pointer));
    }

    // ---- characters -----------------------------------------------------------------------

    static b2Vec2 centreAt(b2Vec2 pos, float angle, const Shape& s) {
        if (angle == 0) return pos + s.offset;
        return pos + b2Mul(b2Rot(angle), s.offset);
    }
    static b2Vec2 centreOf(const Body& c, const Shape& s) { return centreAt(c.pos, c.angle, s); }

    void markDirty(Body& c, BodyId id) {
        if (c.dirty || !c.enabled) return;
        c.dirty = true;
        dirty.push_back(id);
    }

    void insertProxy(Body& c, ShapeId id) {
        Shape& s = shapes[slotOf(id)];
        const uint16 bit = static_cast<uint16>(1u << s.layer);
        if (!(characterLayers & bit)) {
            characterLayers |= bit;
            updateTreeUse();
        }
        if (treeLayers & bit) createProxy(c, s, id);
    }

    void createProxy(const Body& c, Shape& s, ShapeId id) {
        if (s.proxy != b2_nullNode) return;
        s.proxy = trees[s.layer].CreateProxy(circleBox(centreOf(c, s), s.radius), reinterpret_cast<void*>(uintptr_t{id}));
        ++treeShapes[s.layer];
        ++treeStamp;
    }

    void removeProxy(Shape& s) {
        if (s.proxy == b2_nullNode) return;
        if (s.isStatic) {
            treeOf(s).DestroyProxy(s.proxy);
            if (s.drifts) --driftingShapes;
        } else {
            trees[s.layer].DestroyProxy(s.proxy);
            --treeShapes[s.layer];
            ++treeStamp;
        }
        s.proxy = b2_nullNode;
    }

    void moveProxies(const Body& c, b2Vec2 displacement) {
        if (!treeLayers) return;
        for (ShapeId sid : c.shapes) {
            const Shape& s = shapes[slotOf(sid)];
            if (s.proxy != b2_nullNode) trees[s.layer].MoveProxy(s.proxy, circleBox(centreOf(c, s), s.radius), displacement);
        }
    }

    uint16 reachOf(unsigned layers) const {
        uint16 reach = 0;
        for (unsigned m = layers; m; m &= m - 1) reach |= collides[__builtin_ctz(m)];
        return reach;
    }

    // A layer's character tree is kept only while a character shape may meet shapes on it: a
    // crowd whose layer ignores itself and the other characters' layers pays nothing for its
    // tree, even while the player's is in use.
    void updateTreeUse() {
        const auto use = static_cast<uint16>(reachOf(characterLayers) & characterLayers);
        if (use == treeLayers) return;
        treeLayers = use;
        ++treeStamp;
        for (BodyId id : characters) {
            const Body& c = bodies[slotOf(id)];
            for (ShapeId sid : c.shapes) {
                Shape& s = shapes[slotOf(sid)];
                if (!(use & (1u << s.layer))) removeProxy(s);
                else if (c.enabled) createProxy(c, s, sid);
            }
        }
    }

    // Whether shape `s` and `o` touch: overlap for a pair with a sensor, within the slop for two
    // solid shapes. Both are alive and on layers that meet.
    bool touches(const Shape& s, b2Vec2 centre, const Shape& o) const {
        b2Vec2 n;
        const float sep = separation(o, centre, n, s.radius + kTouchSlop) - s.radius;
        return (s.sensor || o.sensor) ? sep < 0 : sep < kTouchSlop;
    }

    // Distance from `p` to the surface of shape `o` (negative inside) and the direction from it.
    // With `reject` > 0, a point farther than that from the shape's box gets a lower bound of
    // the distance (and no useful normal).
    float separation(const Shape& o, b2Vec2 p, b2Vec2& normal, float reject = 0) const {
        if (!o.fixture) {
            const Body& oc = bodies[slotOf(o.body)];
            const b2Vec2 d = p - centreOf(oc, o);
            const float len = d.Length();
            normal = len > 0 ? (1.0f / len) * d : b2Vec2(1, 0);
            return len - o.radius;
        }
        const b2Transform& xf = o.fixture->GetBody()->GetTransform();
        const b2Shape* shape = o.fixture->GetShape();
        if (reject > 0) {
            // Far outside the shape's box: the distance to the box is all the caller needs.
            const b2AABB& box = o.isStatic ? o.box : o.fixture->GetAABB(0);
            const float dx = std::max({box.lowerBound.x - p.x, p.x - box.upperBound.x, 0.0f});
            const float dy = std::max({box.lowerBound.y - p.y, p.y - box.upperBound.y, 0.0f});
            if (dx > reject || dy > reject) {
                normal = b2Vec2(1, 0);
                return std::max(dx, dy);
            }
        }
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 d = p - b2Mul(xf, circle->m_p);
            const float len = d.Length();
            normal = len > 0 ? (1.0f / len) * d : b2Vec2(1, 0);
            return len - circle->m_radius;
        }
        b2Vec2 local;
        const float sep = polygonSeparation(*static_cast<const b2PolygonShape*>(shape), b2MulT(xf, p), local);
        normal = b2Mul(xf.q, local);
        return sep;
    }

    // The box around every shape of a character at `at`.
    // Unturned (as the store's characters always are), that is its own box moved to `at`; the
    // box only says where to look, so the rounding of either way will do.
    b2AABB boxOf(const Body& c, b2Vec2 at) const {
        if (c.angle == 0) return {at + c.ownBox.lowerBound, at + c.ownBox.upperBound};
        b2AABB box{{at.x, at.y}, {at.x, at.y}};
        for (ShapeId id : c.shapes) {
            const Shape& s = shapes[slotOf(id)];
            box.Combine(circleBox(centreAt(at, c.angle, s), s.radius));
        }
        return box;
    }

    // The list of still static shapes that covers `box`: the character's square's, as long as
    // the box lies within it and it is up to date, else that of the square of the box's centre
    // (searched when it is not up to date). Null for a box too large for any square.
    const Cell* cellFor(Body& c, const b2AABB& box) {
        if (c.cell && c.cell->epoch == staticEpoch && contains(c.cell->box, box)) return c.cell;
        return c.cell = findCell(box);
    }
    // Kept out of line: most moves stay within their square.
    [[gnu::noinline]] const Cell* findCell(const b2AABB& box) {
        const b2Vec2 mid = box.GetCenter();
        if (!(std::abs(mid.x) < kCellReach && std::abs(mid.y) < kCellReach)) return nullptr;
        const auto ix = static_cast<std::int32_t>(std::floor(mid.x / kCellSize));
        const auto iy = static_cast<std::int32_t>(std::floor(mid.y / kCellSize));
        Cell& cell = cells[static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32 | static_cast<std::uint32_t>(iy)];
        if (cell.epoch != staticEpoch) {
            const b2Vec2 low(static_cast<float>(ix) * kCellSize, static_cast<float>(iy) * kCellSize);
            cell.box = grow({low, low + b2Vec2(kCellSize, kCellSize)}, kCellMargin);
            cell.epoch = staticEpoch;
            cell.shapes.clear();
            scratch.clear();
            TreeCollector collect{&scratch, &statics};
            statics.Query(&collect, cell.box);
            for (ShapeId id : scratch) cell.shapes.push_back({id, shapes[slotOf(id)].box});
        }
        return contains(cell.box, box) ? &cell : nullptr;
    }

    // Appends the still static shapes whose boxes overlap `box`.
    void stillNear(Body& c, const b2AABB& box, std::vector<ShapeId>& out) {
        if (const Cell* cell = cellFor(c, box)) {
            for (const Near& n : cell->shapes)
                if (b2TestOverlap(n.box, box)) out.push_back(n.id);
            return;
        }
        // Larger than a square's reach (a long move in one step): searched on its own.
        scratch.clear();
        TreeCollector collect{&scratch, &statics};
        statics.Query(&collect, box);
        for (ShapeId id : scratch)
            if (b2TestOverlap(shapes[slotOf(id)].box, box)) out.push_back(id);
    }

    // Appends the shapes that are not static and not cached, which `box` may meet: of rigid
    // bodies that move, and of other characters while characters can meet characters.
    void others(Body& c, BodyId self, const b2AABB& box, std::vector<ShapeId>& out) {
        if (rigidMovers > 0) {
            Collector collect(out);
            world.QueryAABB(&collect, box);
        }
        // Only the trees of the layers it meets, and of those only the ones holding someone else:
        // a crowd on a layer of its own that ignores itself is not searched by each of its
        // members, nor the player's tree by the player alone on it.
        const unsigned reach = peopledLayers(c);
        if (reach) {
            const auto first = static_cast<std::ptrdiff_t>(out.size());
            for (unsigned m = reach; m; m &= m - 1) {
                const b2DynamicTree& tree = trees[__builtin_ctz(m)];
                TreeCollector collect{&out, &tree};
                tree.Query(&collect, box);
            }
            out.erase(std::remove_if(out.begin() + first, out.end(), [&](ShapeId id) { return shapes[slotOf(id)].body == self; }),
                      out.end());
        }
    }

    // Fills the character's hits with what it may meet within `box`: the static shapes whose
    // boxes overlap it, still and drifting, and the others.
    void gather(Body& c, BodyId id, const b2AABB& box) {
        std::vector<ShapeId>& hits = c.hits;
        hits.clear();
        stillNear(c, box, hits);
        driftingNear(box, hits);
        others(c, id, box, hits);
        c.hitsBox = box;
        c.hitsStep = 0;
    }

    void moveCharacter(Body& c, BodyId id) {
        const b2Vec2 start = c.pos;
        const b2Vec2 goal = toB2(c.target);
        if (goal == start) return;
        b2AABB sweep = boxOf(c, start);
        sweep.Combine(boxOf(c, goal));
        sweep = grow(sweep, kTouchSlop);
        gather(c, id, sweep);  // what the move may meet
        const std::vector<ShapeId>& hits = c.hits;
        const bool alone = standsAlone(c);
        // Only static shapes count for it, and they stand still during the step.
        if (alone) c.hitsStep = stepCount;
        b2Vec2 pos = goal;
        if (c.solidLayers) {
            solids.clear();
            for (ShapeId oid : hits)
                if (!shapes[slotOf(oid)].sensor && (c.solidLayers & collides[shapes[slotOf(oid)].layer])) solids.push_back(oid);
            if (!solids.empty()) pos = slide(c, start, goal);
        }
        c.pos = pos;
        if (pos == start) return;
        c.settled = false;
        moveProxies(c, pos - start);
        // Nothing on its way and no contact before: where it stands (within its sweep) it
        // touches nothing either. Nothing to bring up to date.
        if (hits.empty() && alone && touchesNothing(c)) {
            c.settled = true;
            return;
        }
        markDirty(c, id);
    }

    // Whether a character's contacts depend on its own place and the static shapes alone: no
    // rigid body moves, and the character trees it searches hold no shape but its own (the
    // player, alone on a layer the crowd ignores, searches its own tree only).
    bool standsAlone(Body& c) { return rigidMovers == 0 && !peopledLayers(c); }

    // The layers a character meets whose character trees hold shapes other than its own.
    // Worked out again only after a character tree gained or lost a shape, or the layers a
    // character meets changed (treeStamp): most steps see the same trees as the step before.
    unsigned peopledLayers(Body& c) {
        if (c.peopledStamp != treeStamp) {
            c.peopled = static_cast<uint16>(countPeopledLayers(c));
            c.peopledStamp = treeStamp;
        }
        return c.peopled;
    }
    unsigned countPeopledLayers(const Body& c) const {
        unsigned layers = 0;
        for (unsigned m = c.reach & treeLayers; m; m &= m - 1) {
            const int layer = __builtin_ctz(m);
            int own = 0;
            for (ShapeId sid : c.shapes) {
                const Shape& s = shapes[slotOf(sid)];
                if (s.proxy != b2_nullNode && s.layer == layer) ++own;
            }
            if (treeShapes[layer] > own) layers |= 1u << layer;
        }
        return layers;
    }

    bool touchesNothing(const Body& c) const {
        for (ShapeId sid : c.shapes)
            if (!shapes[slotOf(sid)].touching.empty()) return false;
        return true;
    }

    // Walks from `start` toward `goal` in slices, pushing the solid circles out of the shapes in
    // `solids` after each: what is left of a slice after the push is its part along the wall.
    b2Vec2 slide(const Body& c, b2Vec2 start, b2Vec2 goal) {
        const b2Vec2 delta = goal - start;
        const int slices =
            std::clamp(static_cast<int>(std::ceil(delta.Length() / (kSliceOfRadius * c.minRadius))), 1, kMaxSlices);
        const b2Vec2 slice = (1.0f / static_cast<float>(slices)) * delta;
        b2Vec2 pos = start;
        bool pushedAny = false;
        for (int k = 0; k < slices; ++k) {
            pos += slice;
            for (int it = 0; it < kResolveIterations; ++it) {
                bool pushed = false;
                for (ShapeId sid : c.shapes) {
                    const Shape& s = shapes[slotOf(sid)];
                    if (s.sensor) continue;
                    for (ShapeId oid : solids) {
                        const Shape& o = shapes[slotOf(oid)];
                        if (!layersMeet(s.layer, o.layer)) continue;
                        b2Vec2 n;
                        const float sep = separation(o, centreAt(pos, c.angle, s), n, s.radius) - s.radius;
                        if (sep < 0) {
                            pos -= sep * n;
                            pushed = true;
                        }
                    }
                }
                if (!pushed) break;
                pushedAny = true;
            }
        }
        return pushedAny ? pos : goal;  // unhindered, it lands exactly on its target
    }

    // Brings the contacts of a character up to date: new ones begin, lost ones end. Nothing to
    // do for one that is settled, unless other characters or moving rigid bodies may have come
    // to it or gone: the steps do not follow those for the characters they reach.
    void refreshContacts(Body& c, BodyId id) {
        if (c.shapes.empty()) return;
        const bool alone = standsAlone(c);
        if (c.settled && alone) return;
        const b2AABB box = grow(boxOf(c, c.pos), kTouchSlop);
        // What its move gathered this step covers where it stands, unless it was pushed out of
        // its sweep: no need to search again.
        if (!(alone && c.hitsStep == stepCount && contains(c.hitsBox, box))) gather(c, id, box);
        settleContacts(c, c.hits);
        c.settled = true;
    }

    // The same, given every shape the character may touch where it stands (in any order: what
    // is found is sorted by id, so the events do not depend on how it was searched for).
    void settleContacts(Body& c, const std::vector<ShapeId>& near) {
        for (ShapeId sid : c.shapes) {
            Shape& s = shapes[slotOf(sid)];
            const b2Vec2 centre = centreOf(c, s);
            found.clear();
            for (ShapeId oid : near) {
                const Shape& o = shapes[slotOf(oid)];
                if (o.alive && layersMeet(s.layer, o.layer) && touches(s, centre, o)) found.push_back(oid);
            }
            sortShort(found, std::less<ShapeId>());
            // As it was: nothing begins or ends. A character standing or walking inside a volume
            // finds it so at each step.
            if (found == s.touching) continue;
            std::vector<ShapeId>& touching = s.touching;
            // Lost: in touching, not found; in ascending id, as both lists are.
            for (std::size_t i = 0; i < touching.size();) {
                const ShapeId oid = touching[i];
                if (std::binary_search(found.begin(), found.end(), oid)) {
                    ++i;
                    continue;
                }
                touching.erase(touching.begin() + static_cast<std::ptrdiff_t>(i));
                std::erase(shapes[slotOf(oid)].touching, sid);
                leave(sid, oid);
            }
            for (ShapeId oid : found) {
                const auto at = std::lower_bound(touching.begin(), touching.end(), oid);
                if (at != touching.end() && *at == oid) continue;
                touching.insert(at, oid);
                std::vector<ShapeId>& theirs = shapes[slotOf(oid)].touching;
                theirs.insert(std::lower_bound(theirs.begin(), theirs.end(), sid), sid);
                begin(sid, oid);
            }
        }
    }

    // The layers, smallest solid radius and own box of a character, after its shapes changed.
    void describe(Body& c) {
        c.solidLayers = c.allLayers = 0;
        c.minRadius = std::numeric_limits<float>::max();
        c.ownBox = {b2Vec2(0, 0), b2Vec2(0, 0)};
        for (ShapeId sid : c.shapes) {
            const Shape& s = shapes[slotOf(sid)];
            c.ownBox.Combine(circleBox(s.offset, s.radius));
            const auto bit = static_cast<uint16>(1u << s.layer);
            c.allLayers |= bit;
            if (s.sensor) continue;
            c.solidLayers |= bit;
            c.minRadius = std::min(c.minRadius, s.radius);
        }
        c.reach = reachOf(c.allLayers);
        c.peopledStamp = 0;
    }

    // A contact's events, the same for Box2D's (from the listener) and the mover's: a collision
    // reports its begin only, a trigger its enter and leave with the sensor first.
    void begin(ShapeId a, ShapeId b) {
        const Shape& sa = shapes[slotOf(a)];
        const Shape& sb = shapes[slotOf(b)];
        if (!sa.sensor && !sb.sensor) {
            events.push_back({ContactEvent::Kind::Collision, sa.user, sb.user});
            return;
        }
        const bool aIsSensor = sa.sensor;
        events.push_back({ContactEvent::Kind::TriggerEnter, aIsSensor ? sa.user : sb.user, aIsSensor ? sb.user : sa.user});
    }

    void leave(ShapeId a, ShapeId b) {
        const Shape& sa = shapes[slotOf(a)];
        const Shape& sb = shapes[slotOf(b)];
        if (!sa.sensor && !sb.sensor) return;
        const bool aIsSensor = sa.sensor;
        events.push_back({ContactEvent::Kind::TriggerLeave, aIsSensor ? sa.user : sb.user, aIsSensor ? sb.user : sa.user});
    }

    // A shape goes: its contacts with characters end now, and its slot serves again after the
    // next step (Box2D's own fixture, if any, is the caller's to destroy).
    void freeShape(ShapeId id) {
        Shape& s = shapes[slotOf(id)];
        endContacts(id);
        removeProxy(s);
        s.fixture = nullptr;
        s.alive = false;
        freedShapes.push_back(slotOf(id));
    }

    // Every contact of a shape with character shapes ends now, in ascending id of the others.
    void endContacts(ShapeId id) {
        Shape& s = shapes[slotOf(id)];
        for (ShapeId other : s.touching) {
            std::erase(shapes[slotOf(other)].touching, id);
            leave(id, other);
        }
        s.touching.clear();
    }

    b2World world;
    Listener listener;
    std::vector<Body> bodies;  // index = slotOf(id)
    std::vector<Shape> shapes;
    std::vector<std::size_t> freeBodies, freeShapes;    // slots to hand out again
    std::vector<std::size_t> freedBodies, freedShapes;  // slots freed since the last step
    std::vector<ContactEvent> events;
    std::vector<BodyId> movers;  // bodies with a moveTo for the next step
    std::vector<BodyId> frozen;  // position-frozen dynamic bodies
    std::vector<b2Vec2> frozenAt;  // their positions before the step, reused each step
    uint16 collides[kMaxLayers];   // per layer, the layers it meets
    int rigidMovers = 0;           // kinematic and dynamic rigid bodies alive
    b2DynamicTree statics;         // the switched-on static shapes that stand still (see treeOf)
    b2DynamicTree drifting;        // and those that move
    int driftingShapes = 0;        // the proxies in drifting
    // Characters: their circles in trees of their own, one per layer, the bodies, those whose
    // contacts are due.
    b2DynamicTree trees[kMaxLayers];
    int treeShapes[kMaxLayers] = {};  // the proxies in each
    std::vector<BodyId> characters;  // in the order they were made
    std::vector<BodyId> awake;       // the enabled ones
    // The lists of still static shapes by square of the floor, made as characters come to them
    // (never erased: a character keeps a pointer to its square's).
    std::unordered_map<std::uint64_t, Cell> cells;
    // Where drifting shapes came, went or moved since the last step (if drifted).
    bool drifted = false;
    b2AABB driftBox{b2Vec2(0, 0), b2Vec2(0, 0)};
    std::uint32_t nextRank = 0;
    std::vector<BodyId> dirty;
    uint16 characterLayers = 0;  // layers that character shapes have been on
    uint16 treeLayers = 0;       // layers whose trees are kept: those character shapes may meet
    std::uint32_t staticEpoch = 1;
    // Moves on every change to the character trees' contents or use (see peopledLayers).
    std::uint32_t treeStamp = 1;
    std::vector<ShapeId> scratch, solids, found;  // reused by every character each step
    std::uint64_t stepCount = 0;  // steps begun
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::createBody(BodyKind kind, glm::vec2 position, float angle) {
    const std::size_t slot = Impl::takeSlot(impl_->bodies, impl_->freeBodies);
    if (slot == Impl::kNoSlot) return 0;
    Impl::Body& made = impl_->bodies[slot];
    made.kind = kind;
    made.alive = true;
    const BodyId id = handleOf(slot, made.generation);
    if (kind == BodyKind::Character) {
        made.pos = toB2(position);
        made.angle = angle;
        made.rank = impl_->nextRank++;
        impl_->characters.push_back(id);
        impl_->awake.push_back(id);
        return id;
    }
    b2BodyDef def;
    switch (kind) {
        case BodyKind::Static: def.type = b2_staticBody; break;
        case BodyKind::Kinematic: def.type = b2_kinematicBody; break;
        default: def.type = b2_dynamicBody; break;
    }
    def.position = toB2(position);
    def.angle = angle;
    // A static body is in Box2D's broadphase only while rigid bodies move (rigidMoversChanged).
    if (kind == BodyKind::Static) def.enabled = impl_->rigidMovers > 0;
    made.body = impl_->world.CreateBody(&def);
    if (kind != BodyKind::Static) impl_->rigidMoversChanged(+1);
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(id);
    if (!b) return;
    if (b->kind == BodyKind::Character) {
        for (ShapeId sid : b->shapes) w.freeShape(sid);
        b->shapes.clear();
        std::erase(w.characters, id);
        if (b->enabled) std::erase(w.awake, id);
        b->alive = false;
        w.freedBodies.push_back(slotOf(id));
        return;
    }
    Impl::place(*b);
    const b2AABB was = w.boxOf(*b->body);
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) w.freeShape(Impl::idOf(*f));
    if (b->frozenPosition) std::erase(w.frozen, id);
    const bool isStatic = b->kind == BodyKind::Static;
    // Box2D ends the touching contacts here, so the listener queues the leaves now.
    w.world.DestroyBody(b->body);
    b->body = nullptr;
    b->alive = false;
    w.freedBodies.push_back(slotOf(id));
    if (isStatic) w.staticWorldChanged(was, b->drifts);
    else w.rigidMoversChanged(-1);
}

ShapeId PhysicsWorld::addShape(BodyId id, const ShapeDesc& desc) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(id);
    if (!b || desc.layer < 0 || desc.layer >= kMaxLayers) return 0;
    const bool character = b->kind == BodyKind::Character;

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (desc.type == ShapeDesc::Type::Box) {
        if (character || !(desc.halfExtents.x > 0) || !(desc.halfExtents.y > 0)) return 0;
        box.SetAsBox(desc.halfExtents.x, desc.halfExtents.y, toB2(desc.offset), desc.angle);
        def.shape = &box;
    } else {
        if (!(desc.radius > 0)) return 0;
        circle.m_radius = desc.radius;
        circle.m_p = toB2(desc.offset);
        def.shape = &circle;
        if (b->kind == BodyKind::Dynamic) def.friction = 0;
    }

    const std::size_t slot = Impl::takeSlot(w.shapes, w.freeShapes);
    if (slot == Impl::kNoSlot) return 0;
    Impl::Shape& s = w.shapes[slot];
    s.body = id;
    s.user = desc.user;
    s.alive = true;
    s.sensor = desc.sensor;
    s.layer = desc.layer;
    s.isStatic = b->kind == BodyKind::Static;
    s.drifts = b->drifts;
    const ShapeId sid = handleOf(slot, s.generation);
    b = w.find(id);  // shapes and bodies live in different vectors, but stay safe

    if (character) {
        Impl::Shape& made = w.shapes[slot];
        made.offset = toB2(desc.offset);
        made.radius = desc.radius;
        b->shapes.push_back(sid);
        b->settled = false;
        w.describe(*b);
        if (b->enabled) {
            w.insertProxy(*b, sid);
            w.markDirty(*b, id);
        }
        return sid;
    }

    Impl::place(*b);
    def.isSensor = desc.sensor;
    def.density = desc.sensor ? 0.0f : 1.0f;
    def.restitution = 0;
    def.filter = w.filterOf(desc.layer);
    def.userData.pointer = sid;
    b2Fixture* made = b->body->CreateFixture(&def);
    w.shapes[slot].fixture = made;
    if (b->frozenPosition) w.applyMass(*b);
    w.wakeAround(b->body);
    if (b->kind == BodyKind::Static) {
        if (b->enabled) w.addStaticProxy(*made);
        w.staticWorldChanged(w.boxOf(*made), b->drifts);
    }
    return sid;
}

void PhysicsWorld::removeShape(ShapeId id) {
    Impl& w = *impl_;
    Impl::Shape* s = w.findShape(id);
    if (!s) return;
    Impl::Body& b = w.bodies[slotOf(s->body)];
    b2Fixture* f = s->fixture;
    if (b.body) Impl::place(b);
    const b2AABB was = f ? w.boxOf(*f) : b2AABB{};
    w.freeShape(id);
    if (b.kind == BodyKind::Character) {
        std::erase(b.shapes, id);
        b.settled = false;
        w.describe(b);
        return;
    }
    b.body->DestroyFixture(f);
    if (b.frozenPosition) w.applyMass(b);
    if (b.kind == BodyKind::Static) w.staticWorldChanged(was, b.drifts);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(id);
    if (!b || isEnabled(id) == enabled) return;
    if (b->kind == BodyKind::Character) {
        b->enabled = enabled;
        b->settled = false;
        for (ShapeId sid : b->shapes) {
            if (enabled) {
                w.insertProxy(*b, sid);
            } else {
                w.endContacts(sid);
                w.removeProxy(w.shapes[slotOf(sid)]);
            }
        }
        if (enabled) {
            w.awake.push_back(id);
            w.markDirty(*b, id);
        } else {
            std::erase(w.awake, id);
        }
        return;
    }
    if (!enabled) w.endRigidContacts(b->body);
    Impl::place(*b);
    if (b->kind != BodyKind::Static) {
        b->body->SetEnabled(enabled);
        if (enabled) w.wakeAround(b->body);
        return;
    }
    b->enabled = enabled;
    if (w.rigidMovers > 0) b->body->SetEnabled(enabled);
    if (enabled) {
        w.addStaticProxies(*b->body);
        w.wakeAround(b->body);
    } else {
        w.removeStaticProxies(*b->body);
    }
    w.staticWorldChanged(w.boxOf(*b->body), b->drifts);
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    if (!b) return false;
    return b->kind == BodyKind::Character || b->kind == BodyKind::Static ? b->enabled : b->body->IsEnabled();
}

void PhysicsWorld::setTransform(BodyId id, glm::vec2 position, float angle) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(id);
    if (!b) return;
    if (b->kind == BodyKind::Character) {
        const b2Vec2 from = b->pos;
        b->pos = toB2(position);
        b->angle = angle;
        b->settled = false;
        if (!b->enabled) return;
        w.moveProxies(*b, b->pos - from);
        w.markDirty(*b, id);
        return;
    }
    const bool isStatic = b->kind == BodyKind::Static;
    if (isStatic && !b->enabled) {
        // Nothing can meet it where it goes: no character's neighbours go stale and Box2D has
        // nothing to pair.
        b->placePending = true;
        b->pendingPos = toB2(position);
        b->pendingAngle = angle;
        return;
    }
    b2AABB moved = isStatic ? w.boxOf(*b->body) : b2AABB{};
    const bool wasStill = isStatic && !b->drifts;
    if (wasStill) w.setDrifting(*b);
    const b2Vec2 from = b->body->GetPosition();
    // Outside Box2D's broadphase (no rigid body moves), a static body only keeps its transform.
    b->body->SetTransform(toB2(position), angle);
    if (isStatic) w.moveStaticProxies(*b->body, b->body->GetPosition() - from);
    w.wakeAround(b->body);
    if (!isStatic) return;
    moved.Combine(w.boxOf(*b->body));
    // The first move takes the body out of the caches: those that held it look up again.
    w.staticWorldChanged(moved, !wasStill);
}

void PhysicsWorld::moveTo(BodyId id, glm::vec2 target) {
    Impl::Body* b = impl_->find(id);
    if (!b || b->kind == BodyKind::Static) return;
    b->target = target;
    if (!b->moving) {
        b->moving = true;
        impl_->movers.push_back(id);
    }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    Impl& w = *impl_;
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers || layersCollide(a, b) == collide) return;
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        if (collide) w.collides[x] |= static_cast<uint16>(1u << y);
        else w.collides[x] &= static_cast<uint16>(~(1u << y));
    }
    for (Impl::Shape& s : w.shapes)
        if (s.alive && s.fixture) s.fixture->SetFilterData(w.filterOf(s.layer));
    // Refiltered pairs are looked for only after the next step's solve, unless the world is
    // told that contacts changed, which putting a body where it is does; and only awake bodies
    // update their contacts.
    bool told = false;
    for (Impl::Body& b : w.bodies) {
        if (!b.alive || !b.body || b.kind == BodyKind::Static) continue;
        if (!told) b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
        told = true;
        b.body->SetAwake(true);
    }
    for (BodyId id : w.characters) {
        Impl::Body& c = w.bodies[slotOf(id)];
        c.reach = w.reachOf(c.allLayers);
        c.peopledStamp = 0;
    }
    w.updateTreeUse();
    w.staticWorldChanged();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
    return impl_->layersMeet(a, b);
}

void PhysicsWorld::setDamping(BodyId id, float linearDamping) {
    Impl::Body* b = impl_->find(id);
    if (b && b->body) b->body->SetLinearDamping(linearDamping > 0 ? linearDamping : 0.0f);
}

void PhysicsWorld::setFrozen(BodyId id, bool position, bool rotation) {
    Impl::Body* b = impl_->find(id);
    if (!b) return;
    if (b->kind == BodyKind::Character) {
        b->frozenPosition = position;  // nothing pushes characters: only its own moves stop
        return;
    }
    const bool dynamic = b->body->GetType() == b2_dynamicBody;
    position = position && dynamic;
    if (position != b->frozenPosition) {
        if (position)
            impl_->frozen.push_back(id);
        else
            std::erase(impl_->frozen, id);
    }
    b->frozenPosition = position;
    b->body->SetFixedRotation(rotation);
    impl_->applyMass(*b);
}

glm::vec2 PhysicsWorld::position(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    if (!b) return glm::vec2(0);
    if (b->placePending) return toGlm(b->pendingPos);
    return toGlm(b->body ? b->body->GetPosition() : b->pos);
}

float PhysicsWorld::angle(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    if (!b) return 0.0f;
    if (b->placePending) return b->pendingAngle;
    return b->body ? b->body->GetAngle() : b->angle;
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    const float invDt = 1.0f / dt;
    ++w.stepCount;
    if (w.drifted) {
        w.drifted = false;
        w.unsettleWithin(w.driftBox);
    }

    if (w.rigidMovers > 0) {
        for (BodyId id : w.movers) {
            Impl::Body& b = w.bodies[slotOf(id)];
            // A position-frozen body must not shove others on its way to being put back.
            // The solver scales velocities by 1 / (1 + dt * damping): undo that, so the body still
            // arrives within this step.
            if (b.alive && b.body && !b.frozenPosition)
                b.body->SetLinearVelocity(toB2((b.target - toGlm(b.body->GetPosition())) *
                                               (invDt * (1.0f + dt * b.body->GetLinearDamping()))));
        }
        w.frozenAt.clear();
        for (BodyId id : w.frozen) w.frozenAt.push_back(w.bodies[slotOf(id)].body->GetPosition());

        w.world.Step(dt, 8, 3);

        for (BodyId id : w.movers) {
            Impl::Body& b = w.bodies[slotOf(id)];
            if (b.alive && b.body) b.body->SetLinearVelocity(b2Vec2(0, 0));
        }
        for (size_t i = 0; i < w.frozen.size(); ++i) {
            b2Body* body = w.bodies[slotOf(w.frozen[i])].body;
            const b2Vec2& at = w.frozenAt[i];
            if (body->GetPosition() != at) body->SetTransform(at, body->GetAngle());
            body->SetLinearVelocity(b2Vec2(0, 0));
        }
    }

    for (BodyId id : w.movers) {
        Impl::Body& b = w.bodies[slotOf(id)];
        b.moving = false;
        if (b.alive && b.kind == BodyKind::Character && b.enabled && !b.frozenPosition) w.moveCharacter(b, id);
    }
    w.movers.clear();

    // Contacts may begin or end only for characters that moved or changed; they are brought up
    // to date in the order the characters were made, whatever listed them first.
    sortShort(w.dirty, [&w](BodyId a, BodyId b) { return w.bodies[slotOf(a)].rank < w.bodies[slotOf(b)].rank; });
    for (std::size_t i = 0; i < w.dirty.size(); ++i) {
        const BodyId id = w.dirty[i];
        Impl::Body& b = w.bodies[slotOf(id)];
        b.dirty = false;
        if (b.alive && b.enabled) w.refreshContacts(b, id);
    }
    w.dirty.clear();

    Impl::releaseSlots(w.bodies, w.freedBodies, w.freeBodies);
    Impl::releaseSlots(w.shapes, w.freedShapes, w.freeShapes);
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

void PhysicsWorld::clearEvents() { impl_->events.clear(); }

}  // namespace sp
