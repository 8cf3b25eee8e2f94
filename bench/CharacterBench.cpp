// One physics step of a crowd of characters walking under the stick (states, a fresh move
// command per step, the upper state), beside the same bodies moved and turned by a bare
// component doing the same arithmetic. And a crowd standing idle, checking its targets.
#include <algorithm>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/agents/Customer.h"
#include "game/characters/LookRotation.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/Ui.h"

namespace {

constexpr int kCrowd = 100;
constexpr int kSpeed = 5;
constexpr int kWarmupSteps = 10;

using namespace sp;
using namespace sp::game;

// The same walk without any of the game around it: read the stick, move, turn.
class BareWalker : public Component {
public:
    WeakRef<Rigidbody> body;
    UiJoystick* stick = nullptr;
    void fixedUpdate() override {
        Rigidbody* b = body.get();
        const glm::vec3 m(stick->horizontal(), 0.0f, stick->vertical());
        const float dt = static_cast<float>(engine().clock().deltaTime);
        b->movePosition(b->position() + m * static_cast<float>(kSpeed) * dt);
        if (glm::dot(m, m) < 1e-10f) return;
        b->moveRotation(glm::slerp(b->rotation(), lookRotation(m), std::clamp(dt * 5.0f, 0.0f, 1.0f)));
    }
};

struct Store {
    Engine engine;
    UiJoystick* stick = nullptr;

    Store() {
        auto* gm = engine.createObject("GameManager")->addComponent<GameManager>();
        GameObject* ui = engine.createObject("UI");
        auto* manager = ui->addComponent<UIManager>();
        auto* group = engine.createObject("InGame", ui)->addComponent<UIInGameGroup>();
        stick = engine.createObject("Joystick", group->gameObject())->addComponent<UiJoystick>();
        group->Joystick = stick;
        manager->InGameGroup = group;
        gm->UIManager = manager;
    }

    // Bodies on a grid, far enough apart never to touch.
    template <class T>
    T* body(int i, Rigidbody*& rb) {
        GameObject* o = engine.createObject("C", nullptr, false);
        o->setPosition({3.0f * static_cast<float>(i % 10), 0.0f, 3.0f * static_cast<float>(i / 10)});
        rb = o->addComponent<Rigidbody>();
        o->addComponent<CircleCollider>()->radius = 0.3f;
        return o->addComponent<T>();
    }

    template <class T>
    void character(int i) {
        Rigidbody* rb = nullptr;
        T* c = body<T>(i, rb);
        c->Body = rb;
        c->AnimController = c->gameObject()->template addComponent<Animator>();
        c->MoveSpeed = kSpeed;
        c->gameObject()->setActive(true);
    }

    // The stick goes round a circle, back and forth over a small area, so everyone keeps turning.
    void step(long n) {
        const float a = 0.05f * static_cast<float>(n);
        stick->setInput(std::cos(a), std::sin(a));
        engine.step(Clock::kFixedDeltaTime);
    }
};

void BM_PlayersWalkingStep(benchmark::State& state) {
    Store s;
    for (int i = 0; i < kCrowd; ++i) s.character<Player>(i);
    long n = 0;
    for (; n < kWarmupSteps; ++n) s.step(n);
    for (auto _ : state) s.step(n++);
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_PlayersWalkingStep);

void BM_BareBodiesWalkingStep(benchmark::State& state) {
    Store s;
    for (int i = 0; i < kCrowd; ++i) {
        Rigidbody* rb = nullptr;
        BareWalker* w = s.body<BareWalker>(i, rb);
        w->body = rb;
        w->stick = s.stick;
        w->gameObject()->setActive(true);
    }
    long n = 0;
    for (; n < kWarmupSteps; ++n) s.step(n);
    for (auto _ : state) s.step(n++);
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_BareBodiesWalkingStep);

// Customers standing at their targets: every step each idle state asks whether to walk.
void BM_CustomersIdleStep(benchmark::State& state) {
    Store s;
    for (int i = 0; i < kCrowd; ++i) s.character<Customer>(i);
    for (auto* c : s.engine.findObjectsOfType<Customer>()) c->Target = c->gameObject()->position();
    for (int i = 0; i < kWarmupSteps; ++i) s.engine.step(Clock::kFixedDeltaTime);
    for (auto _ : state) s.engine.step(Clock::kFixedDeltaTime);
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_CustomersIdleStep);

}  // namespace
