#include "platform/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <glm/gtc/constants.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sp {

namespace {

// Frame times are sums of 1/60 steps; without a little slack a 1 s tween could finish one frame
// late because 60 * (1/60) adds up to a hair under 1.
constexpr double kTimeEpsilon = 1e-9;

enum class Kind : std::uint8_t { Jump, Move, Scale, Rotate, Shake, Counter };

// A std::function may replace itself or kill its own tween from inside the call, so it is swapped
// out while it runs (a swap never allocates) and put back only if nobody set a new one meanwhile.
template <class Fn, class... A>
void callSlot(Fn& slot, A... args) {
    if (!slot) return;
    Fn fn;
    fn.swap(slot);
    fn(args...);
    if (!slot) slot.swap(fn);
}

// The object whose removal ends a tween tied to `owner`: the object itself, or a component's.
GameObject* holderOf(const Object* owner) {
    if (!owner) return nullptr;
    if (auto* c = dynamic_cast<const Component*>(owner)) return c->gameObject();
    if (auto* g = dynamic_cast<const GameObject*>(owner)) return const_cast<GameObject*>(g);
    return nullptr;
}

}  // namespace

struct TweenSystem::Impl {
    // What every update reads is kept small, so a walk over thousands of tweens stays in cache;
    // the rest of a tween (its owner, rotations, counter ends, callbacks) waits in a slot apart.
    struct Cold;
    struct Record {
        GameObject* target = nullptr;           // transform tweens; read only while the token lives
        double duration = 0;
        double elapsed = 0;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};                     // end value; the shake keeps its strength here
        float rate = 0;                         // 1 / duration: a product per update, not a quotient
        Cold* cold = nullptr;                   // its slot in `colds` (a deque: it never moves)
        Kind kind = Kind::Move;
        Ease ease = Ease::Default;
        bool local = false;
        bool dead = false;
        bool hasCalls = false;                  // a callback was set
    };
    struct Cold {
        TweenId id = 0;
        std::uint32_t slot = 0;                 // its own index in `colds`, for reuse
        float power = 0;
        int count = 1;                          // jumps, or shake vibrato
        GameObject* holder = nullptr;           // whose destroy request ends the tween
        const Object* subject = nullptr;        // target or owner, for killTarget
        std::shared_ptr<LifeToken> token;       // null: an unowned counter lives on its own
        glm::quat qFrom{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat qTo{1.0f, 0.0f, 0.0f, 0.0f};  // end rotation as the caller gave it
        glm::quat qPath{1.0f, 0.0f, 0.0f, 0.0f};// qTo on the near side of qFrom
        // rotate: the arc from qFrom to qPath is the same at every update, so its angle and the
        // sine dividing each step are worked out once; nearly equal ends are mixed linearly.
        float arc = 0;
        float sinArc = 1;
        bool linear = true;
        float randomness = 0;                   // shake: how far each swing may turn aside, degrees
        int swing = 0;                          // shake: the swing `dir` belongs to
        glm::vec3 dir{0.0f};                    // shake: the current swing's unit direction
        std::uint32_t seed = 0;                 // shake: state of its own random numbers
        int countFrom = 0;
        int countTo = 0;
        std::function<void(int)> onValue;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    // Both vectors stay sorted by id (ids grow with creation), so lookups are binary searches
    // and update order is creation order. Tweens made during an update wait in `pending` so that
    // `records` never reallocates under a running callback.
    std::vector<Record> records;
    std::vector<Record> pending;
    // A deque, so a slot handed out from inside a callback never moves the running one.
    std::deque<Cold> colds;
    std::vector<std::uint32_t> freeColds;
    TweenId nextId = 1;
    std::size_t live = 0;
    bool updating = false;
    // Something was destroyed or asked to be since the last update: only then are targets checked.
    bool leaving = true;
    std::size_t dead = 0;  // retired records not yet compacted away

    static Cold& cold(const Record& r) { return *r.cold; }

    Cold* takeCold() {
        if (freeColds.empty()) {
            Cold& c = colds.emplace_back();
            c.slot = static_cast<std::uint32_t>(colds.size() - 1);
            return &c;
        }
        Cold& c = colds[freeColds.back()];
        freeColds.pop_back();
        return &c;
    }

    void retire(Record& r) {
        r.dead = true;
        --live;
        ++dead;
    }

    // Dead records go, and their slots are cleared for reuse.
    void compact(std::vector<Record>& list) {
        if (dead == 0) return;
        std::erase_if(list, [this](Record& r) {
            if (!r.dead) return false;
            const std::uint32_t slot = r.cold->slot;
            *r.cold = Cold{};
            r.cold->slot = slot;
            freeColds.push_back(slot);
            return true;
        });
    }

    Record& add(Kind kind, float duration) {
        auto& list = updating ? pending : records;
        Cold* slot = takeCold();  // before the record: a reference must stay good
        Record& r = list.emplace_back();
        r.cold = slot;
        cold(r).id = nextId++;
        r.kind = kind;
        r.duration = duration;
        r.rate = duration > 0 ? 1.0f / duration : 0.0f;
        ++live;
        return r;
    }

    Record& addTransform(Kind kind, GameObject& target, float duration) {
        Record& r = add(kind, duration);
        r.target = &target;
        Cold& c = cold(r);
        c.holder = &target;
        c.subject = &target;
        c.token = target.lifeToken();
        return r;
    }

    Record* search(std::vector<Record>& list, TweenId id) {
        auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const Record& r, TweenId v) { return cold(r).id < v; });
        return it != list.end() && cold(*it).id == id ? &*it : nullptr;
    }

    Record* find(TweenId id) {
        if (id == 0) return nullptr;
        Record* r = search(records, id);
        if (!r) r = search(pending, id);
        return r && !r->dead && !gone(*r) ? r : nullptr;
    }



    void sweep() {
        if (updating) return;  // update() compacts once at its end
        compact(records);  // outside an update nothing waits in pending
        dead = 0;
    }

    // Destroyed, or about to be: a tween has nothing left to animate on an object that is leaving
    // at the end of this frame, and its callbacks must not fire on it.
    bool gone(const Record& r) const {
        const Cold& c = cold(r);
        if (c.token && !c.token->target) return true;
        for (const GameObject* g = c.holder; g; g = g->parent())
            if (g->destroyRequested()) return true;
        return false;
    }

    static void setPos(Record& r, const glm::vec3& p) {
        if (r.local) r.target->setLocalPosition(p);
        else r.target->setPosition(p);
    }

    static void setRot(Record& r, const glm::quat& q) {
        if (r.local) r.target->setLocalRotation(q);
        else r.target->setRotation(q);
    }

    // Puts the tween's value for eased progress `e` on its target.
    [[gnu::always_inline]] void apply(Record& r, float e, bool done) {
        switch (r.kind) {
            case Kind::Jump: {
                if (done) {
                    setPos(r, r.to);
                    break;
                }
                glm::vec3 p = glm::mix(r.from, r.to, e);
                const float arcs = e * static_cast<float>(cold(r).count);
                const float s = arcs - std::floor(arcs);
                p.y += cold(r).power * 4.0f * s * (1.0f - s);
                setPos(r, p);
                break;
            }
            case Kind::Move:
                setPos(r, done ? r.to : glm::mix(r.from, r.to, e));
                break;
            case Kind::Scale:
                r.target->setLocalScale(done ? r.to : glm::mix(r.from, r.to, e));
                break;
            case Kind::Rotate:
                setRot(r, done ? cold(r).qTo : mixRotation(cold(r), e));
                break;
            case Kind::Shake: {
                if (done) {
                    r.target->setLocalRotation(cold(r).qFrom);
                    break;
                }
                // Swings of 1 / (2 vibrato) s each: out along the swing's direction and back to
                // rest, so a change of direction between two swings never jumps.
                Cold& c = cold(r);
                const double time = static_cast<double>(e) * r.duration;
                const double swings = time * 2.0 * c.count;
                const int k = static_cast<int>(swings);
                while (c.swing < k) nextSwing(c);
                const float arc = std::sin(glm::pi<float>() * static_cast<float>(swings - k));
                const glm::vec3 deg = r.to * c.dir * (arc * (1.0f - e));
                r.target->setLocalRotation(c.qFrom * glm::quat(glm::radians(deg)));
                break;
            }
            case Kind::Counter:
                break;  // reported through onValue by the caller
        }
    }

    // glm::mix(qFrom, qPath, a) (a spherical mix, or a linear one for ends too close together),
    // with the parts that do not change along the way kept from the start.
    static void prepareRotation(Cold& c) {
        const float cosArc = glm::dot(c.qFrom, c.qPath);
        c.linear = cosArc > 1.0f - glm::epsilon<float>();
        if (c.linear) return;
        c.arc = std::acos(cosArc);
        c.sinArc = std::sin(c.arc);
    }

    static glm::quat mixRotation(const Cold& c, float a) {
        const glm::quat& x = c.qFrom;
        const glm::quat& y = c.qPath;
        if (c.linear)
            return glm::quat(glm::mix(x.w, y.w, a), glm::mix(x.x, y.x, a), glm::mix(x.y, y.y, a),
                             glm::mix(x.z, y.z, a));
        return (std::sin((1.0f - a) * c.arc) * x + std::sin(a * c.arc) * y) / c.sinArc;
    }

    // A small generator per shake (xorshift32): uniform in [0, 1).
    static float nextUnit(Cold& r) {
        std::uint32_t x = r.seed;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        r.seed = x;
        return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
    }

    // The next swing goes back the way the last one came, turned aside by up to `randomness`
    // degrees about a random axis square to it.
    static void nextSwing(Cold& r) {
        const glm::vec3 back = -r.dir;
        glm::vec3 side = glm::cross(back, glm::vec3(0.0f, 1.0f, 0.0f));
        if (glm::dot(side, side) < 1e-6f) side = glm::cross(back, glm::vec3(1.0f, 0.0f, 0.0f));
        side = glm::normalize(side);
        const glm::vec3 up = glm::cross(side, back);
        const float around = glm::two_pi<float>() * nextUnit(r);
        const glm::vec3 axis = side * std::cos(around) + up * std::sin(around);
        const float aside = glm::radians(r.randomness) * nextUnit(r);
        r.dir = glm::normalize(back * std::cos(aside) + glm::cross(axis, back) * std::sin(aside));
        ++r.swing;
    }

    void step(double dt) {
        const bool check = leaving;
        leaving = false;
        const std::size_t n = records.size();
        for (std::size_t i = 0; i < n; ++i) {
            Record& r = records[i];
            if (r.dead) continue;
            if ((check || leaving) && gone(r)) {
                retire(r);
                continue;
            }
            r.elapsed += dt;
            const bool done = !(r.duration > 0) || r.elapsed + kTimeEpsilon >= r.duration;
            const float t = done ? 1.0f : static_cast<float>(r.elapsed * r.rate);
            const float e = done ? 1.0f : evaluateEase(r.ease, t);
            if (r.kind == Kind::Move) setPos(r, done ? r.to : glm::mix(r.from, r.to, e));  // the common one
            else apply(r, e, done);
            if (!r.hasCalls) {
                if (done) retire(r);
                continue;
            }
            Cold& c = cold(r);
            if (r.kind == Kind::Counter) {
                const double v = c.countFrom + (static_cast<double>(c.countTo) - c.countFrom) * e;
                callSlot(c.onValue, done ? c.countTo : static_cast<int>(std::lround(v)));
                if (r.dead) continue;
            }
            callSlot(c.onUpdate);
            if (r.dead || !done) continue;  // killed from its own callback: no completion
            retire(r);  // before onComplete, so the callback sees the tween as finished
            callSlot(c.onComplete);
        }
    }
};

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {}
TweenSystem::~TweenSystem() = default;

TweenId TweenSystem::jump(GameObject& target, const glm::vec3& end, float power, int numJumps, float duration,
                          bool local, Ease ease) {
    auto& r = impl_->addTransform(Kind::Jump, target, duration);
    r.local = local;
    r.ease = ease;
    r.from = local ? target.localPosition() : target.position();
    r.to = end;
    impl_->cold(r).power = power;
    impl_->cold(r).count = std::max(numJumps, 1);
    return impl_->cold(r).id;
}

TweenId TweenSystem::move(GameObject& target, const glm::vec3& end, float duration, bool local, Ease ease) {
    auto& r = impl_->addTransform(Kind::Move, target, duration);
    r.local = local;
    r.ease = ease;
    r.from = local ? target.localPosition() : target.position();
    r.to = end;
    return impl_->cold(r).id;
}

TweenId TweenSystem::scale(GameObject& target, const glm::vec3& end, float duration, Ease ease) {
    auto& r = impl_->addTransform(Kind::Scale, target, duration);
    r.local = true;
    r.ease = ease;
    r.from = target.localScale();
    r.to = end;
    return impl_->cold(r).id;
}

TweenId TweenSystem::rotate(GameObject& target, const glm::quat& end, float duration, bool local, Ease ease) {
    auto& r = impl_->addTransform(Kind::Rotate, target, duration);
    r.local = local;
    r.ease = ease;
    Impl::Cold& c = impl_->cold(r);
    c.qFrom = local ? target.localRotation() : target.rotation();
    c.qTo = end;  // landed as given, so it ends exactly where a plain set would put it
    // q and -q are the same orientation; interpolating towards the one on our side of the
    // 4D sphere is what makes it the short way round.
    const glm::quat unit = glm::normalize(end);
    c.qPath = glm::dot(c.qFrom, unit) < 0.0f ? -unit : unit;
    Impl::prepareRotation(c);
    return impl_->cold(r).id;
}

TweenId TweenSystem::shakeRotation(GameObject& target, float duration, const glm::vec3& strengthDegrees,
                                   int vibrato, float randomness, Ease ease) {
    auto& r = impl_->addTransform(Kind::Shake, target, duration);
    r.local = true;
    r.ease = ease;
    Impl::Cold& c = impl_->cold(r);
    c.qFrom = target.localRotation();
    r.to = strengthDegrees;
    c.count = std::max(vibrato, 1);
    c.randomness = std::clamp(std::isnan(randomness) ? 0.0f : randomness, 0.0f, 180.0f);
    c.dir = glm::normalize(glm::vec3(1.0f));
    // Any odd multiplier spreads consecutive ids over the state; xorshift needs a state other than 0.
    c.seed = static_cast<std::uint32_t>(c.id * 2654435761u) | 1u;
    return c.id;
}

TweenId TweenSystem::counter(int from, int to, float duration, std::function<void(int)> onUpdate,
                             const Object* owner, Ease ease) {
    auto& r = impl_->add(Kind::Counter, duration);
    r.ease = ease;
    Impl::Cold& c = impl_->cold(r);
    c.countFrom = from;
    c.countTo = to;
    c.onValue = std::move(onUpdate);
    r.hasCalls = static_cast<bool>(c.onValue);
    if (owner) {
        c.subject = owner;
        c.holder = holderOf(owner);
        c.token = owner->lifeToken();
    }
    return impl_->cold(r).id;
}

void TweenSystem::onUpdate(TweenId id, std::function<void()> fn) {
    if (auto* r = impl_->find(id)) {
        r->hasCalls = true;
        impl_->cold(*r).onUpdate = std::move(fn);
    }
}

void TweenSystem::onComplete(TweenId id, std::function<void()> fn) {
    if (auto* r = impl_->find(id)) {
        r->hasCalls = true;
        impl_->cold(*r).onComplete = std::move(fn);
    }
}

void TweenSystem::kill(TweenId id) {
    if (auto* r = impl_->find(id)) {
        impl_->retire(*r);
        impl_->sweep();
    }
}

void TweenSystem::killTarget(const GameObject& target) { killOwner(target); }

void TweenSystem::killOwner(const Object& owner) {
    const Object* subject = &owner;
    bool any = false;
    for (auto* list : {&impl_->records, &impl_->pending})
        for (auto& r : *list)
            if (!r.dead && impl_->cold(r).subject == subject) {
                impl_->retire(r);
                any = true;
            }
    if (any) impl_->sweep();
}

bool TweenSystem::isRunning(TweenId id) const { return impl_->find(id) != nullptr; }

std::size_t TweenSystem::running() const { return impl_->live; }

void TweenSystem::noteLeaving() { impl_->leaving = true; }

void TweenSystem::update(double dt) {
    Impl& s = *impl_;
    if (s.updating) return;
    if (!(dt > 0)) dt = 0;
    s.updating = true;
    s.step(dt);
    s.updating = false;
    s.compact(s.records);
    s.compact(s.pending);
    s.dead = 0;
    if (!s.pending.empty()) {
        s.records.insert(s.records.end(), std::make_move_iterator(s.pending.begin()),
                         std::make_move_iterator(s.pending.end()));
        s.pending.clear();
    }
}

}  // namespace sp
