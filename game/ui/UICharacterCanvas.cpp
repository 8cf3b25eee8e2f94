/*
 * Holds a bubble at a fixed world offset from its character, measured once in start() and added
 * again in each lateUpdate().
 */
#include "game/ui/UICharacterCanvas.h"

#include <utility>

#include "game/characters/Character.h"
#include "platform/GameObject.h"

namespace sp::game {

void UICharacterCanvas::start() {
    // Without a character the offset stays zero, and FollowCharacter does not use it.
    if (Character) _offset = gameObject()->position() - Character->gameObject()->position();
}

void UICharacterCanvas::lateUpdate() { FollowCharacter(); }

void UICharacterCanvas::FollowCharacter() {
    if (Character) gameObject()->setPosition(Character->gameObject()->position() + _offset);
}

void UICharacterCanvas::UpdateTxt(std::string s) {
    if (TxtItemAmount) TxtItemAmount->text = std::move(s);
}

void UICharacterCanvas::UpdateImg(std::string sprite) {
    if (ImgItem) ImgItem->sprite = std::move(sprite);
}

}  // namespace sp::game
