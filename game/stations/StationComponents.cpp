#include "game/stations/StationComponents.h"

#include "game/stations/GameTable.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerStationComponents(ComponentRegistry& r) {
    r.add<GameTable>("GameTable").shown("Garbages", [](const GameTable& t) { return t.Garbages.size(); });
}

}  // namespace sp::game
