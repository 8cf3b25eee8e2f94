/*
 * Switches OutsideObject on when a character that sees outside interacts and off when that ends;
 * null characters and an unset object change nothing.
 */
#include "game/stations/Outside.h"

#include "game/characters/Character.h"
#include "platform/GameObject.h"

namespace sp::game {

void Outside::Interaction(Character* character) {
    if (character && character->seesOutside() && OutsideObject) OutsideObject->setActive(true);
}

void Outside::EndInteraction(Character* character) {
    if (character && character->seesOutside() && OutsideObject) OutsideObject->setActive(false);
}

}  // namespace sp::game
