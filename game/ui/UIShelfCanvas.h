#pragma once
#include <string>

#include "game/frame/UIBase.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// The "FULL" sign over a station. Stations call UpdateText after each change of their contents.
class UIShelfCanvas : public UIBase {
public:
    WeakRef<UiText> TxtFull;

    /// Writes "FULL" into TxtFull and shows its object when `b`, hides it otherwise; the text
    /// stays for the next time it is shown. Without TxtFull it does nothing.
    void UpdateText(bool b);
};

}  // namespace sp::game
