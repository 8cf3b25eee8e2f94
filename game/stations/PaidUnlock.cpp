/*
 * Counts a station's price down while money leaves the balance, working directly on fields the
 * station lends by reference. Start fixes the target from the balance and launches a counter
 * tween; its values go to OnCount, which on a drop saves, spends, redraws the price and launches a
 * bill, and OnEnd turns a price of 0 into a purchase. Leave can kill the tween midway, and the
 * price reached stays in cost_ for the next Start. For a station bought once, RememberFullPrice
 * has to run before LoadState, and both keys have to be built before the first save.
 */
#include "game/stations/PaidUnlock.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/characters/Character.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/Handover.h"
#include "game/stations/Money.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {
constexpr float kBillFlight = 0.3f;  // seconds from the payer's back to the pad
constexpr int kLeaveThreshold = 3;   // leaving with more than this left stops the run
}  // namespace

bool IsPlayer(const Character* c) { return c && c->alive() && c->paysAtPads(); }

PaidUnlock::PaidUnlock(Component& station, int& cost, TweenId& tween, WeakRef<Animator>& animController,
                       WeakRef<UiText>& txtCost, Rules rules, Hooks hooks)
    : station_(station),
      cost_(cost),
      tween_(tween),
      animController_(animController),
      txtCost_(txtCost),
      rules_(rules),
      hooks_(std::move(hooks)) {}

PaidUnlock::PaidUnlock(Component& station, int& cost, TweenId& tween, WeakRef<Animator>& animController,
                       WeakRef<UiText>& txtCost, Bought bought, Rules rules, Hooks hooks)
    : PaidUnlock(station, cost, tween, animController, txtCost, rules, std::move(hooks)) {
    // Bought holds references, so these are the addresses of the station's own fields and stay
    // valid after the parameter is gone.
    padFill_ = &bought.PadFill;
    passive_ = &bought.Passive;
    state_ = &bought.CurrentState;
    costKey_ = &bought.CostKey;
    stateKey_ = &bought.StateKey;
    if (!hooks_.BillTarget) hooks_.BillTarget = [this] { return passive_->get(); };
    if (!hooks_.SaveSpend) hooks_.SaveSpend = [this] { SaveState(); };
}

void PaidUnlock::SaveState() {
    PrefsStore& prefs = station_.engine().prefs();
    prefs.setInt(*costKey_, cost_);
    prefs.setInt(*stateKey_, static_cast<int>(*state_));
}

void PaidUnlock::ShowPad(bool bought) {
    if (GameObject* pad = passive_->get()) pad->setActive(!bought);
    if (!bought) ShowCost();
}

void PaidUnlock::ShowPurchase(const std::vector<WeakRef<GameObject>>& next, GameObject* popUp, ParticleEffect* vfx,
                              bool isLoad) {
    // Runs on load as well, so a station saved as bought switches its followers on again, without
    // the pop-up or the effect.
    for (const WeakRef<GameObject>& obj : next)
        if (obj) obj->setActive(true);
    if (isLoad) return;
    if (popUp) {
        popUp->setLocalScale(glm::vec3(0.0f));
        station_.engine().tweens().scale(*popUp, glm::vec3(1.0f), 0.2f);
    }
    if (vfx) vfx->play();
}

void PaidUnlock::LoadState() {
    PrefsStore& prefs = station_.engine().prefs();
    if (prefs.hasKey(*costKey_) && prefs.getInt(*costKey_) >= 0) cost_ = prefs.getInt(*costKey_);
    if (prefs.hasKey(*stateKey_)) {
        const int s = prefs.getInt(*stateKey_);
        if (s == 0 || s == 1) *state_ = static_cast<InteractableState>(s);
    }
}

float PaidUnlock::Duration(int price, bool moneyShort, bool slowWhenShort) {
    if (price == 10 || price <= 0) return 0.0f;
    // For a price of 50 with 20 in hand, a table pad takes 0.5 s and a station pad 2 s.
    const bool swapped = moneyShort && slowWhenShort;
    if (price > 10) return swapped ? 0.5f : 2.0f;
    return swapped ? 2.0f : 0.5f;
}

bool PaidUnlock::Running() const { return tween_ != 0 && station_.engine().tweens().isRunning(tween_); }

void PaidUnlock::SetFlag(bool value) {
    if (Animator* anim = animController_.get()) anim->setBool("isTrue", value);
}

void PaidUnlock::Start(Character* payer) {
    if (!IsPlayer(payer)) return;
    Engine& engine = station_.engine();
    const int balance = UserData::GetCurrency(engine);
    const int price = cost_;
    // With a price of 50, a balance of 20 gives the target 30, a balance of 80 gives 0 and a
    // balance of -5 leaves it at 50.
    const bool covered = balance >= price;
    if (rules_.PartialNeedsMoney && !covered && balance < 1) return;

    if (Animator* anim = animController_.get()) anim->play(rules_.AnimState);
    // A debt (a negative balance) pays nothing, it never raises the price.
    const int target = covered ? 0 : price - std::max(balance, 0);
    const float duration = Duration(price, !covered, rules_.SlowWhenShort);

    TweenSystem& tweens = engine.tweens();
    tweens.kill(tween_);  // an earlier run still counting gives way: its rest is this run's
    auto run = std::make_shared<Run>();
    run->prevCost = cost_;
    run->payer = payer;
    tween_ = tweens.counter(
        cost_, target, duration, [this, run](int value) { OnCount(*run, value); }, &station_);
    tweens.onComplete(tween_, [this] { OnEnd(); });
}

// The counter reports prices, not amounts, so each charge is the drop since the last value: 50,
// 47, 41 spends 3 and then 6. The drops add up to exactly what cost_ lost, whatever the frame
// rate.
void PaidUnlock::OnCount(Run& run, int value) {
    cost_ = value;
    if (cost_ == run.prevCost) return;
    Engine& engine = station_.engine();
    const int spent = run.prevCost - cost_;
    if (spent > 0) {
        // The station's keys first: the balance's flush makes the price paid durable with it.
        if (hooks_.SaveSpend) hooks_.SaveSpend();
        UserData::UpdateCurrency(engine, -spent, false);
    }
    ShowCost();
    run.prevCost = cost_;
    if (spent > 0) LaunchBill(run.payer.get());
    GameEvents::Of(engine).OnPadCountingDown.raise(cost_);
}

void PaidUnlock::OnEnd() {
    SetFlag(false);
    // A run that only used up the balance ends here with, say, 30 still to pay.
    if (cost_ != 0) return;
    // Paid comes first, so listeners to the event find the station already switched; a shelf
    // becomes Active in this hook.
    if (hooks_.Paid) hooks_.Paid();
    GameEvents::Of(station_.engine()).OnPurchaseCompleted.raise(station_.gameObject()->name());
}

void PaidUnlock::Leave(Character* character) {
    // Exactly 3 left is not above: the run then goes on without the payer on the pad, while 4
    // stops it.
    const bool above = cost_ > kLeaveThreshold;
    switch (rules_.Leave) {
        case LeaveRule::AnyoneStopsAboveThree:
            if (above && tween_ != 0) station_.engine().tweens().kill(tween_);
            SetFlag(false);
            break;
        case LeaveRule::PlayerStopsAboveThreeAndIsForgotten:
            if (!IsPlayer(character)) return;
            if (above) {
                station_.engine().tweens().kill(tween_);
                if (hooks_.ForgetPayer) hooks_.ForgetPayer();
            }
            SetFlag(false);
            break;
        case LeaveRule::PlayerStopsOnlyAboveThree:
            if (!IsPlayer(character) || !above) return;
            station_.engine().tweens().kill(tween_);
            SetFlag(false);
            break;
    }
}

void PaidUnlock::LaunchBill(Character* payer) {
    GameManager* gm = GameManager::Instance(station_.engine());
    ObjectPoolingManager* pools = gm ? gm->ObjectPoolingManager.get() : nullptr;
    GameObject* target = hooks_.BillTarget ? hooks_.BillTarget() : nullptr;
    // Checked before the pool is asked, so no bill is taken out that could not be sent off.
    if (!pools || !target || !payer) return;
    Money* bill = pools->GetMoneyFromPoolNonInteractable();
    if (!bill) return;
    GameObject* obj = bill->gameObject();
    // From the payer's carry point on its back...
    if (GameObject* back = payer->ItemParent.get()) {
        obj->setParent(back, false);
        obj->setLocalPosition(glm::vec3(0.0f));
    } else {
        obj->setPosition(payer->gameObject()->position());
    }
    // ...to the pad. The bill flies under the pool's parent rather than under the pad: a pad
    // that is bought hides itself while its last bills are still in the air, and a bill under a
    // hidden parent would count as free in its pool before it has landed.
    obj->setParent(pools->ItemParent.get(), true);
    TweenSystem& tweens = station_.engine().tweens();
    const TweenId jump = tweens.jump(*obj, target->position(), rules_.BillJumpPower, 1, kBillFlight, false);
    // The landing comes 0.3 s later, so the pool and the bill are held weakly and checked again;
    // the callback does not need the station.
    WeakRef<ObjectPoolingManager> poolRef(pools);
    WeakRef<GameObject> billRef(obj);
    tweens.onComplete(jump, [poolRef, billRef] {
        if (!poolRef || !billRef) return;
        billRef->setParent(poolRef->ItemParent.get(), true);
        poolRef->ReturnObjectToPool(billRef.get());
    });
}

// Called after LoadState it would take a part-paid price for the full one: with 100 in the scene
// and 40 saved, the fill would show 0 instead of 0.6.
void PaidUnlock::RememberFullPrice() { fullCost_ = cost_; }

float PaidUnlock::PaidFraction() const {
    if (fullCost_ <= 0) return 0.0f;  // a free pad has nothing to fill
    // The clamp covers a saved price above the scene's: 120 against 100 would give -0.2.
    return std::clamp(1.0f - float(cost_) / float(fullCost_), 0.0f, 1.0f);
}

void PaidUnlock::ShowCost() {
    if (UiText* txt = txtCost_.get()) txt->text = std::to_string(cost_);
    if (!padFill_) return;
    GameObject* fill = padFill_->get();
    if (!fill) return;
    const float f = PaidFraction();
    // Scaling x and z together shrinks the area by the square: half paid covers a quarter of the
    // full fill.
    fill->setLocalScale(glm::vec3(f, 1.0f, f));
    fill->setActive(f > 0.0f);
}

}  // namespace sp::game
