#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/frame/GlobalConsts.h"
#include "game/ui/StaffUpgrade.h"
#include "game/ui/UIButtonGroup.h"
#include "platform/WeakRef.h"

namespace sp {
class UiButton;
class UiImage;
class UiText;
}  // namespace sp

namespace sp::game {

/// The HR office's panel on the play screen: hires up to three employees (the level manager's
/// EmployeeCost E, then 5 x E, then 10 x E) and sells three levels each of every employee's
/// carrying capacity (5, 7, 10) and walking speed (5, 7, 10), once at least one is hired.
///
/// The levels are saved under "EmployeeCapacityInt" and "EmployeeMoveSpeedInt", read when the
/// panel is first needed (its creation or the level manager's first frame, whichever comes
/// first) and applied again at every level's first frame. Every purchase is durable with its
/// payment: the level keys (or, for a hire, the staff count) are written before the payment's
/// flush.
class UIHROfficePanel : public UIButtonGroup {
public:
    UIHROfficePanel();

    WeakRef<UiText> TxtEmploteeCost;   ///< price of the next employee
    WeakRef<UiText> TxtMovespeedCost;  ///< price of the next speed level
    WeakRef<UiText> TxtCapacityCost;   ///< price of the next capacity level
    WeakRef<UiButton> BtnBuyCapacity, BtnBuyMoveSpeed, BtnBuyEmployee, BtnClose;
    WeakRef<UiImage> ImgEmployeeBar1, ImgEmployeeBar2, ImgEmployeeBar3;  ///< one per hired employee
    WeakRef<UiImage> ImgCapacityBar1, ImgCapacityBar2, ImgCapacityBar3;  ///< one per capacity level
    WeakRef<UiImage> ImgMoveSpeedBar1, ImgMoveSpeedBar2, ImgMoveSpeedBar3;  ///< one per speed level
    int CapacityCost = 0;   ///< price of the next capacity level; the scene's to start with
    int MoveSpeedCost = 0;  ///< price of the next speed level; the scene's to start with
    int _employeeCost = 0;  ///< price of the next employee
    int _capacityUpgradeTime = 0;   ///< capacity level, 0 to 3
    int _moveSpeedUpgradeTime = 0;  ///< speed level, 0 to 3
    std::string _capacityInt = GlobalConsts::Keys::EmployeeCapacityInt;
    std::string _movespeedInt = GlobalConsts::Keys::EmployeeMoveSpeedInt;

    /// The saved capacity level, applied to every employee (the level manager's first frame).
    void SwicthCapacity();
    /// The saved speed level, applied to every employee (the level manager's first frame).
    void SwitchMoveSpeed();
    void FunBuyCapacity();
    void FunBuyMovespeed();
    void FunBuyEmployee();
    /// Switches the panel off; nothing is saved.
    void FunClose();
    /// "MAX" when `b`, else the price, in the price text.
    void UpdateEmployeeCost(bool b);
    void UpdateCapacityCost(bool b);
    void UpdateMovespeedCost(bool b);
    /// Writes both level keys, without flushing.
    void Save();
    /// Reads both level keys, each only if present.
    void Load();

    /// Wires the buttons (close, hire, capacity, speed), then reads the saved levels.
    void awake() override;
    /// Shows the next employee's price and the hired employees' bars.
    void onEnable() override;
    void onApplicationQuit() override;

    /// Employees hired (active staff); 0 without pools.
    int hiredCount();
    std::array<WeakRef<UiImage>*, 3> employeeBars() { return {&ImgEmployeeBar1, &ImgEmployeeBar2, &ImgEmployeeBar3}; }
    std::array<WeakRef<UiImage>*, 3> capacityBars() { return {&ImgCapacityBar1, &ImgCapacityBar2, &ImgCapacityBar3}; }
    std::array<WeakRef<UiImage>*, 3> moveSpeedBars() { return {&ImgMoveSpeedBar1, &ImgMoveSpeedBar2, &ImgMoveSpeedBar3}; }

protected:
    std::vector<ButtonHandler> buttons() override;

private:
    /// Reads the saved levels and the scene's prices once, at the first need.
    void loadOnce();
    int employeeBase();

    StaffUpgrade capacity_, moveSpeed_;
    bool loaded_ = false;
};

}  // namespace sp::game
