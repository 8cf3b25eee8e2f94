/*
 * Keeps the sign over a station in step with its caller's flag.
 */
#include "game/ui/UIShelfCanvas.h"

#include "platform/GameObject.h"

namespace sp::game {

void UIShelfCanvas::UpdateText(bool b) {
    if (!TxtFull) return;
    TxtFull->text = "FULL";
    TxtFull->gameObject()->setActive(b);
}

}  // namespace sp::game
