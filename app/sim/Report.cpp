/*
 * Gathers a run's figures from game events and renders them as text or JSON. attach() subscribes
 * handlers that stamp each event with the engine's frame time and add to the totals and lists.
 * Customer events drive a small state per customer, a Visit, whose finished waits are folded into
 * longest_. endRun() freezes that figure while the customers still exist; text() and json() then
 * join the gathered facts with the End the caller passes in.
 */
#include "app/sim/Report.h"

#include <algorithm>
#include <cstdio>

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/frame/GameEvents.h"
#include "game/frame/UserData.h"
#include "platform/Engine.h"

namespace sp::sim {

namespace {

// The format must take exactly one double; output beyond 63 characters is cut.
std::string fmt(const char* format, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

}  // namespace

// The handlers hold `this` and nothing here removes them, so the Report must stay alive, at the
// same address, while the events can still fire. A second call would count each event twice.
void Report::attach(Engine& engine) {
    engine_ = &engine;
    game::GameEvents& events = game::GameEvents::Of(engine);
    auto now = [this] { return engine_->clock().frameTime; };
    // Reads the balance instead of summing gains and losses, so a reset shows up correctly. If two
    // changes at 12.5 s take it from 100 to 70 and then 40, one point {12.5, 40} remains.
    auto noteBalance = [this, now] {
        const int b = game::UserData::GetCurrency(*engine_);
        // One point per frame is all a plot can show; a later change in the same frame wins.
        if (!balance_.empty() && balance_.back().time == now()) balance_.back().balance = b;
        else balance_.push_back({now(), b});
    };
    balance_.push_back({now(), game::UserData::GetCurrency(engine)});

    events.OnMoneyGained.add([this, now](int a) {
        earned_ += a;
        income_.push_back({now(), a});
    });
    events.OnMoneySpent.add([this](int a) { spent_ += a; });
    // Every change of the balance, a reset too (which gains and spends nothing).
    game::UserData::OnCurrencyChanged(engine).add([noteBalance](int) { noteBalance(); });

    events.OnPurchaseCompleted.add([this, now](const std::string& name) { purchases_.push_back({now(), name}); });
    events.OnStaffUpgradeBought.add([this, now](const std::string& what, int level) {
        purchases_.push_back({now(), what + " " + std::to_string(level)});
    });
    events.OnStaffHired.add([this, now](const game::Character& who) {
        // The cashier comes with its pad, which is a purchase of its own.
        const bool employee = dynamic_cast<const game::Employee*>(&who) != nullptr;
        // An employee goes into both lists with the same time; a character of neither type is
        // listed as "staff".
        hires_.push_back({now(), employee ? "employee" : dynamic_cast<const game::Casier*>(&who) ? "cashier" : "staff"});
        if (employee) purchases_.push_back({now(), "Employee"});
    });
    events.OnTutorialFinished.add([this, now] {
        // Only the first finish counts. The test is for presence, so a finish at time 0 is kept as
        // well.
        if (!tutorialFinished_) tutorialFinished_ = now();
    });

    // A customer spawned at 10 s, queued at 18 s and served at 30 s waits 8 s for items, then 12 s
    // for checkout. Leaving closes a wait only if one is still open.
    events.OnCustomerSpawned.add([this, now](const game::Customer& c) {
        ++spawned_;
        openWait(visit(c), now(), false);
    });
    events.OnCustomerQueued.add([this, now](const game::Customer& c) { openWait(visit(c), now(), true); });
    events.OnCustomerServed.add([this, now](const game::Customer& c) {
        ++served_;
        closeWait(visit(c), now());
    });
    events.OnCustomerLeft.add([this, now](const game::Customer& c) { closeWait(visit(c), now()); });
}

Report::Visit& Report::visit(const game::Customer& c) {
    // A first visit gets an empty entry, whose null reference fails the test below and is filled
    // in the same way. The returned reference stays valid because map entries don't move.
    Visit& v = visits_[&c];
    // A customer destroyed (a level reload) and another made where it was: a new visitor.
    if (v.who.get() != &c) v = Visit{WeakRef<const game::Customer>(&c)};
    return v;
}

namespace {

// The longer of two waits; of two as long, the one a fixed order names, so the answer never
// hangs on the order customers are visited in.
void keepLonger(Report::Wait& w, double seconds, const char* what) {
    // "checkout" sorts before "items", so it wins a tie whichever came first. The empty test lets
    // a first wait of 0 seconds count.
    if (w.what.empty() || seconds > w.seconds || (seconds == w.seconds && w.what > what)) w = {seconds, what};
}

}  // namespace

// The old wait must be closed before the fields are overwritten, since closeWait takes its start
// and its label from them.
void Report::openWait(Visit& v, double now, bool queued) {
    closeWait(v, now);  // the wait before, or a customer sent on before its last visit was over
    v.since = now;
    v.queued = queued;
    v.open = true;
}

void Report::closeWait(Visit& v, double now) {
    if (!v.open) return;
    v.open = false;
    keepLonger(longest_, now - v.since, v.queued ? "checkout" : "items");
}

Report::Wait Report::longestWait() const {
    // Works on a copy and leaves open waits running: with 12 s as the longest so far and a
    // customer waiting since 100 s, a call at 115 s returns 15 s.
    Wait w = longest_;
    const double now = engine_ ? engine_->clock().frameTime : 0.0;
    for (const auto& [key, v] : visits_)
        if (v.open && v.who) keepLonger(w, now - v.since, v.queued ? "checkout" : "items");
    return w;
}

void Report::endRun() {
    // Must come before the clear, which drops the open waits. If a customer leaves afterwards,
    // visit() makes a new, closed entry and closeWait does nothing.
    longest_ = longestWait();
    visits_.clear();
}

std::string Report::text(const End& end) const {
    std::string s = "stackshop-sim report\n";
    s += "  game time      " + fmt("%.2f s", end.gameTime) + " in " + std::to_string(end.frames) + " frames (" +
         fmt("%.3f s wall, ", end.wallSeconds) + fmt("%.0fx real time)\n", end.speed());
    s += "  scene          " + end.scene + ", " + end.gameState + ", level " + std::to_string(end.level) + "\n";
    s += "  money          +" + std::to_string(earned_) + " earned, -" + std::to_string(spent_) + " spent, balance " +
         std::to_string(end.currency) + "\n";
    const Wait w = longestWait();
    s += "  customers      " + std::to_string(spawned_) + " spawned, " + std::to_string(served_) + " served";
    s += w.what.empty() ? std::string(", none waited\n") : ", longest wait " + fmt("%.1f s", w.seconds) + " (" + w.what + ")\n";
    s += "  tutorial       " + (tutorialFinished_ ? fmt("finished at %.2f s\n", *tutorialFinished_) : std::string("not finished in this run\n"));
    s += "  staff hired    " + std::to_string(hires_.size());
    for (std::size_t i = 0; i < hires_.size(); ++i) s += (i ? ", " : ": ") + hires_[i].kind + fmt(" at %.2f s", hires_[i].time);
    s += "\n  purchases      " + std::to_string(purchases_.size()) + "\n";
    for (const Purchase& p : purchases_) s += fmt("    %10.2f s  ", p.time) + p.name + "\n";
    s += "  save           " + end.save + (end.flushed ? "" : " (FLUSH FAILED)") + "\n";
    return s;
}

nlohmann::json Report::json(const End& end) const {
    using nlohmann::json;
    const Wait w = longestWait();
    // Made arrays explicitly, so a run without purchases or hires gives [] and not null.
    json purchases = json::array(), hires = json::array();
    for (const Purchase& p : purchases_) purchases.push_back({{"time", p.time}, {"name", p.name}});
    for (const Hire& h : hires_) hires.push_back({{"time", h.time}, {"kind", h.kind}});
    return {
        {"gameTime", end.gameTime},
        {"frames", end.frames},
        {"wallTime", end.wallSeconds},
        {"speed", end.speed()},
        {"scene", end.scene},
        {"gameState", end.gameState},
        {"level", end.level},
        {"money", {{"earned", earned_}, {"spent", spent_}, {"balance", end.currency}}},
        {"customers",
         {{"spawned", spawned_},
          {"served", served_},
          {"longestWait", w.what.empty() ? json(nullptr) : json{{"seconds", w.seconds}, {"for", w.what}}}}},
        {"tutorialFinished", tutorialFinished_ ? json(*tutorialFinished_) : json(nullptr)},
        {"staffHired", hires},
        {"purchases", purchases},
        {"save", {{"where", end.save}, {"flushed", end.flushed}}},
    };
}

}  // namespace sp::sim
