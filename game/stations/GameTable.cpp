#include "game/stations/GameTable.h"

#include <algorithm>

#include "game/characters/Garbage.h"

namespace sp::game {

void GameTable::AddGarbages(Garbage* garbage) {
    if (!garbage) return;
    if (std::find(Garbages.begin(), Garbages.end(), garbage) != Garbages.end()) return;
    Garbages.emplace_back(garbage);
}

}  // namespace sp::game
