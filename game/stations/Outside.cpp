#include "game/stations/Outside.h"

#include "game/characters/Player.h"
#include "platform/GameObject.h"

namespace sp::game {

void Outside::Interaction(Character* character) {
    if (dynamic_cast<Player*>(character) && OutsideObject) OutsideObject->setActive(true);
}

void Outside::EndInteraction(Character* character) {
    if (dynamic_cast<Player*>(character) && OutsideObject) OutsideObject->setActive(false);
}

}  // namespace sp::game
