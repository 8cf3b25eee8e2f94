#include "game/stations/StationComponents.h"

#include "game/characters/ItemPlacer.h"
#include "game/stations/Door.h"
#include "game/stations/GameTable.h"
#include "game/stations/InteractableState.h"
#include "game/stations/Money.h"
#include "game/stations/Outside.h"
#include "game/stations/TrashBox.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerStationComponents(ComponentRegistry& r) {
    r.defineEnum<InteractableState>(enumNames(kInteractableStates));
    r.add<GameTable>("GameTable").shown("Garbages", [](const GameTable& t) { return t.Garbages.size(); });
    r.add<TrashBox>("TrashBox")
        .shown("_characters", [](const TrashBox& t) { return t._characters.size(); })
        .field("ItemParent", &TrashBox::ItemParent);
    r.add<Door>("Door")
        .field("Left", &Door::Left)
        .field("Right", &Door::Right)
        .shown("_characters", [](const Door& d) { return d._characters.size(); })
        .readOnly("isDoorOpen", &Door::isDoorOpen);
    r.add<Outside>("Outside").field("OutsideObject", &Outside::OutsideObject);
    r.add<Money>("Money")
        .field("PickupVolume", &Money::PickupVolume)
        .readOnly("CashRegister", &Money::CashRegister)
        .readOnly("ItemPlacer", &Money::ItemPlacer);
}

}  // namespace sp::game
