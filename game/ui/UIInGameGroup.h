#pragma once
#include "game/frame/UIBase.h"
#include "game/ui/UIHROfficePanel.h"
#include "game/ui/UIUManagerPanel.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The play screen. No behaviour of its own: the player's movement reads Joystick through it, the
/// offices open and close the two staff panels through it.
class UIInGameGroup : public UIBase {
public:
    WeakRef<UIHROfficePanel> HROffice;
    WeakRef<UIUManagerPanel> ManagerOffice;
    WeakRef<UiText> TxtFPS;  ///< nothing writes it
    WeakRef<UiJoystick> Joystick;
};

}  // namespace sp::game
