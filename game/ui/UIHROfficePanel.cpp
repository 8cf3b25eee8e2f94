/*
 * Sells employees, their capacity and their walking speed for money from the balance. The two
 * upgrades run through StaffUpgrade objects bound to this panel's level and price fields, while
 * hiring is handled here, with the pool's active count serving as its level. Saved upgrade levels
 * are read once by loadOnce(), which the upgrade paths call first, so it does not matter whether
 * awake() or one of the switch methods runs earlier.
 */
#include "game/ui/UIHROfficePanel.h"

#include "game/agents/Employee.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/UserData.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/ui/FormatMoneyText.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {

constexpr StaffUpgrade::Rules kCapacity{{5, 7, 10}, 500, "EmployeeCapacity"};
constexpr StaffUpgrade::Rules kMoveSpeed{{5, 7, 10}, 550, "EmployeeMoveSpeed"};
// Also the size of the price table, so a count may index it only while it is below this.
constexpr int kMostStaff = 3;
/// The next employee's price as a multiple of EmployeeCost, by the number already hired.
constexpr int kEmployeePrice[kMostStaff] = {1, 5, 10};

// Looked up on each call instead of being cached; the result is null without a manager or without
// its level manager, and callers must check it.
LevelManager* levelOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->LevelManager.get() : nullptr;
}

ObjectPoolingManager* poolsOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    return gm ? gm->ObjectPoolingManager.get() : nullptr;
}

// At the top level `max` wins and the price passed in is not shown.
void write(const WeakRef<UiText>& txt, bool max, int price) {
    if (UiText* t = txt.get()) t->text = max ? "MAX" : FormatMoneyText(price);
}

}  // namespace

// capacity_ and moveSpeed_ hold references to this panel's fields and hooks that capture `this`,
// so they are tied to this very object. The hooks look the level manager up when they run, not at
// construction, and skip the value when there is none.
UIHROfficePanel::UIHROfficePanel()
    : capacity_(_capacityUpgradeTime, CapacityCost, capacityBars(), kCapacity,
                {[this](int v) {
                     if (LevelManager* level = levelOf(engine())) level->SwitchEmployeeCapacity(v);
                 },
                 [this](bool max) { UpdateCapacityCost(max); }}),
      moveSpeed_(_moveSpeedUpgradeTime, MoveSpeedCost, moveSpeedBars(), kMoveSpeed,
                 {[this](int v) {
                      if (LevelManager* level = levelOf(engine())) level->SwitchEmployeeMoveSpeed(v);
                  },
                  [this](bool max) { UpdateMovespeedCost(max); }}) {}

// ---- lifecycle ---------------------------------------------------------------------------------

void UIHROfficePanel::awake() {
    // The base call wires the buttons; without it no click would reach a handler.
    UIButtonGroup::awake();
    loadOnce();
}

std::vector<UIButtonGroup::ButtonHandler> UIHROfficePanel::buttons() {
    return {{BtnClose.get(), [this] { FunClose(); }},
            {BtnBuyEmployee.get(), [this] { FunBuyEmployee(); }},
            {BtnBuyCapacity.get(), [this] { FunBuyCapacity(); }},
            {BtnBuyMoveSpeed.get(), [this] { FunBuyMovespeed(); }}};
}

void UIHROfficePanel::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    // Both starting prices are taken before a saved level is applied or a purchase raises them,
    // since ApplySaved computes from them.
    capacity_.RememberStartPrice();
    moveSpeed_.RememberStartPrice();
    Load();
}

// Derives the hiring price from the current staff count each time the panel is enabled: with an
// EmployeeCost of 100 and one employee hired, it is 100 x 5 = 500.
void UIHROfficePanel::onEnable() {
    if (!poolsOf(engine()) || !levelOf(engine())) return;
    const int n = hiredCount();
    if (n > kMostStaff) return;
    // With three hired the table has no further entry, so the old price stays and the label shows
    // "MAX".
    if (n < kMostStaff) _employeeCost = employeeBase() * kEmployeePrice[n];
    UpdateEmployeeCost(n == kMostStaff);
    StaffUpgrade::PaintBars(employeeBars(), n);
}

void UIHROfficePanel::onApplicationQuit() { Save(); }

int UIHROfficePanel::hiredCount() {
    ObjectPoolingManager* pools = poolsOf(engine());
    return pools ? pools->GetActiveEmployeeCount() : 0;
}

int UIHROfficePanel::employeeBase() {
    LevelManager* level = levelOf(engine());
    return level ? level->EmployeeCost : 0;
}

// ---- saved levels ------------------------------------------------------------------------------

void UIHROfficePanel::Save() {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_capacityInt, _capacityUpgradeTime);
    prefs.setInt(_movespeedInt, _moveSpeedUpgradeTime);
}

void UIHROfficePanel::Load() {
    PrefsStore& prefs = engine().prefs();
    // A missing key leaves the level the field already has.
    if (prefs.hasKey(_capacityInt)) _capacityUpgradeTime = prefs.getInt(_capacityInt);
    if (prefs.hasKey(_movespeedInt)) _moveSpeedUpgradeTime = prefs.getInt(_movespeedInt);
}

void UIHROfficePanel::SwicthCapacity() {
    loadOnce();
    capacity_.ApplySaved();
}

void UIHROfficePanel::SwitchMoveSpeed() {
    loadOnce();
    moveSpeed_.ApplySaved();
}

// ---- buttons -----------------------------------------------------------------------------------

void UIHROfficePanel::FunBuyCapacity() {
    loadOnce();
    if (hiredCount() < 1) return;  // staff upgrades need staff
    // Buy calls Save after raising the level and before paying; Save writes the levels of both
    // upgrades, not just this one.
    capacity_.Buy(engine(), [this] { Save(); });
}

void UIHROfficePanel::FunBuyMovespeed() {
    loadOnce();
    if (hiredCount() < 1) return;
    moveSpeed_.Buy(engine(), [this] { Save(); });
}

void UIHROfficePanel::FunBuyEmployee() {
    ObjectPoolingManager* pools = poolsOf(engine());
    if (!pools || !levelOf(engine())) return;
    const int n = pools->GetActiveEmployeeCount();
    // Past this check n is 0 to 2, which keeps the later table lookup in range.
    if (n < 0 || n >= kMostStaff) return;
    const int price = _employeeCost;
    if (UserData::GetCurrency(engine()) < price) return;
    // Hired first: the hire writes the staff count, and the payment's flush makes it durable.
    Employee* hired = pools->GetEmployeeFromPool();
    // Nothing has been paid yet, so a pool that hands out no employee costs the player nothing.
    if (!hired) return;
    UserData::UpdateCurrency(engine(), -price, false);
    GameEvents::Of(engine()).OnStaffHired.raise(*hired);
    // n was read before the hire, so n + 1 is the new count: going from 1 to 2 employees makes the
    // next price EmployeeCost x 10.
    const bool last = n + 1 == kMostStaff;
    if (!last) _employeeCost = employeeBase() * kEmployeePrice[n + 1];
    UpdateEmployeeCost(last);
    StaffUpgrade::PaintBars(employeeBars(), n + 1);
}

void UIHROfficePanel::FunClose() { Activate(false); }

void UIHROfficePanel::UpdateEmployeeCost(bool b) { write(TxtEmploteeCost, b, _employeeCost); }
void UIHROfficePanel::UpdateCapacityCost(bool b) { write(TxtCapacityCost, b, CapacityCost); }
void UIHROfficePanel::UpdateMovespeedCost(bool b) { write(TxtMovespeedCost, b, MoveSpeedCost); }

}  // namespace sp::game
