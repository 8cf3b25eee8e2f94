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

/// The manager office's panel on the play screen: sells three levels each of the player's own
/// carrying capacity (5, 7, 10) and walking speed (6, 7, 8). Saved under "PlayeCapacityInt" and
/// "PlayerMoveSpeedInt", as the HR panel saves its own.
class UIUManagerPanel : public UIButtonGroup {
public:
    UIUManagerPanel();

    WeakRef<UiText> TxtMovespeedCost;
    WeakRef<UiText> TxtCapacityCost;
    WeakRef<UiButton> BtnBuyCapacity, BtnBuyMoveSpeed, BtnClose;
    WeakRef<UiImage> ImgCapacityBar1, ImgCapacityBar2, ImgCapacityBar3;
    WeakRef<UiImage> ImgMoveSpeedBar1, ImgMoveSpeedBar2, ImgMoveSpeedBar3;
    int CapacityCost = 0;
    int MoveSpeedCost = 0;
    int _capacityUpgradeTime = 0;
    int _moveSpeedUpgradeTime = 0;
    std::string _capacityInt = GlobalConsts::Keys::PlayeCapacityInt;
    std::string _movespeedInt = GlobalConsts::Keys::PlayerMoveSpeedInt;

    /// The saved capacity level, applied to the level manager's Player (its first frame).
    void SwicthCapacity();
    /// The saved speed level, applied to the level manager's Player (its first frame).
    void SwitchMoveSpeed();
    void FunBuyCapacity();
    void FunBuyMovespeed();
    void FunClose();
    void UpdateCapacityCost(bool b);
    void UpdateMovespeedCost(bool b);
    void Save();
    void Load();

    void awake() override;
    void onApplicationQuit() override;

    std::array<WeakRef<UiImage>*, 3> capacityBars() { return {&ImgCapacityBar1, &ImgCapacityBar2, &ImgCapacityBar3}; }
    std::array<WeakRef<UiImage>*, 3> moveSpeedBars() { return {&ImgMoveSpeedBar1, &ImgMoveSpeedBar2, &ImgMoveSpeedBar3}; }

protected:
    std::vector<ButtonHandler> buttons() override;

private:
    void loadOnce();

    StaffUpgrade capacity_, moveSpeed_;
    bool loaded_ = false;
};

}  // namespace sp::game
