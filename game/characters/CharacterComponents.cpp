/*
 * Describes the player, the carried items and their places to the component registry, so their
 * fields can be reached by name. The enums take their names from their own tables. The player
 * combines the shared character fields with its own, and the four item kinds go through one
 * helper.
 */
#include "game/characters/CharacterComponents.h"

#include <nlohmann/json.hpp>

#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterUpperBaseState.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Player.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Rigidbody.h"

namespace sp::game {

namespace {

// T must derive from Item: the member pointers belong to the base, which gives the kinds
// registered here one set of fields.
template <class T>
void itemFields(ComponentRegistry::Builder<T> b) {
    b.field("Cost", &Item::Cost)
        .field("ItemType", &Item::ItemType)
        .field("ItemSprite", &Item::ItemSprite)
        .field("Placer", &Item::Placer);
}

}  // namespace

void registerCharacterComponents(ComponentRegistry& r) {
    r.defineEnum<ItemType>(enumNames(kItemTypes));
    r.defineEnum<CharacterMainStateType>(enumNames(kCharacterMainStateTypes));
    r.defineEnum<CharacterUpperStateType>(enumNames(kCharacterUpperStateTypes));

    // characterFields hands its builder back, so RotateSpeed can be chained after the shared
    // fields.
    characterFields(r, r.add<Player>("Player")).field("RotateSpeed", &Player::RotateSpeed).nonNegative();

    itemFields(r.add<ComicBook>("ComicBook"));
    itemFields(r.add<GameCard>("GameCard"));
    itemFields(r.add<Figure>("Figure"));
    itemFields(r.add<Garbage>("Garbage"));
    // A place is not an Item, so it skips itemFields; its Placer is the link to a further place.
    r.add<ItemPlacer>("ItemPlacer").field("IsItFull", &ItemPlacer::IsItFull).field("Placer", &ItemPlacer::Placer);

}

}  // namespace sp::game
