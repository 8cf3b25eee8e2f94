#include "game/level/LevelComponents.h"

#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerLevelComponents(ComponentRegistry& r) {
    r.add<ObjectPoolingManager>("ObjectPoolingManager")
        .field("ComicBookTemplate", &ObjectPoolingManager::ComicBookTemplate)
        .field("GameCardTemplate", &ObjectPoolingManager::GameCardTemplate)
        .field("FigureTemplate", &ObjectPoolingManager::FigureTemplate)
        .field("GarbageTemplate", &ObjectPoolingManager::GarbageTemplate)
        .field("ItemParent", &ObjectPoolingManager::ItemParent)
        .field("ItemCount", &ObjectPoolingManager::ItemCount)
        .nonNegative()
        .field("AIParent", &ObjectPoolingManager::AIParent)
        .shown("FigurePool", [](const ObjectPoolingManager& p) { return p.FigurePool.size(); })
        .shown("ComicBookPool", [](const ObjectPoolingManager& p) { return p.ComicBookPool.size(); })
        .shown("GameCardPool", [](const ObjectPoolingManager& p) { return p.GameCardPool.size(); })
        .shown("GarbagePool", [](const ObjectPoolingManager& p) { return p.GarbagePool.size(); });
    r.add<LevelManager>("LevelManager").field("SprHappy", &LevelManager::SprHappy);
}

}  // namespace sp::game
