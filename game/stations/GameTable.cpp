#include "game/stations/GameTable.h"

#include <algorithm>

#include "game/characters/Garbage.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"

namespace sp::game {

void GameTable::AddGarbages(Garbage* garbage) {
    if (!garbage) return;
    if (std::find(Garbages.begin(), Garbages.end(), garbage) != Garbages.end()) return;
    Garbages.emplace_back(garbage);
}

ItemPlacer* GameTable::GetAvailableChair() {
    if (CurrentState != InteractableState::Active) return nullptr;
    for (const WeakRef<ItemPlacer>& seat : CustomerPlacers)
        if (seat && !seat->IsItFull) return seat.get();
    return nullptr;
}

void GameTable::start() {
    GameManager* gm = GameManager::Instance(engine());
    if (gm && gm->LevelManager) gm->LevelManager->GameTables.emplace_back(this);
}

}  // namespace sp::game
