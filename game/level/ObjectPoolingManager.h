#pragma once
#include <memory>
#include <vector>

#include "game/characters/ItemType.h"
#include "game/frame/ManagerBase.h"
#include "platform/Prefab.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class ComicBook;
class Figure;
class GameCard;
class Garbage;
class Item;

/// Makes and recycles the items that come and go during play; nothing it hands out is ever
/// destroyed. A pooled object is free while it is not active in the hierarchy.
///
/// First cut: the four item pools (filled with ItemCount copies each at creation, grown by one
/// copy when a request finds none free), the return of any object and the two parent nodes.
/// Money, customers, employees and the saved staff count come with its own issue.
class ObjectPoolingManager : public ManagerBase {
public:
    std::shared_ptr<const Prefab> ComicBookTemplate;
    std::shared_ptr<const Prefab> GameCardTemplate;
    std::shared_ptr<const Prefab> FigureTemplate;
    std::shared_ptr<const Prefab> GarbageTemplate;
    WeakRef<GameObject> ItemParent;  ///< parent the items are created under
    int ItemCount = 0;               ///< copies of each kind made at creation
    WeakRef<GameObject> AIParent;    ///< its position is the store's spawn and exit point
    std::vector<WeakRef<game::Figure>> FigurePool;
    std::vector<WeakRef<game::ComicBook>> ComicBookPool;
    std::vector<WeakRef<game::GameCard>> GameCardPool;
    std::vector<WeakRef<game::Garbage>> GarbagePool;

    /// Registers with the game manager, then fills the pools.
    void awake() override;
    void OnGameStateChanged(GameState /*newState*/) override {}

    /// The oldest free item of that kind, switched on where it was last returned; a new copy
    /// when none is free. None for ItemType::None, or when the kind has no template.
    Item* GetItemFromPool(game::ItemType itemType);
    /// Gives an object back: no rotation in the world, switched off; parent, position and scale
    /// stay as they are.
    void ReturnObjectToPool(GameObject* obj);

private:
    template <class T>
    T* makeCopy(const std::shared_ptr<const Prefab>& tmpl, std::vector<WeakRef<T>>& pool);
    template <class T>
    T* handOut(const std::shared_ptr<const Prefab>& tmpl, std::vector<WeakRef<T>>& pool);
};

}  // namespace sp::game
