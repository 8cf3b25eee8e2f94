#include "game/level/ObjectPoolingManager.h"

#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/frame/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneFile.h"

namespace sp::game {

template <class T>
T* ObjectPoolingManager::makeCopy(const std::shared_ptr<const Prefab>& tmpl, std::vector<WeakRef<T>>& pool) {
    if (!tmpl) return nullptr;
    GameObject* obj = nullptr;
    try {
        obj = SceneFile::instantiate(engine(), *tmpl, ItemParent.get());
    } catch (const SceneError&) {
        return nullptr;  // a template whose references are gone yields nothing, as a missing one
    }
    T* item = obj->getComponentInChildren<T>(true);
    if (!item) return nullptr;
    pool.emplace_back(item);
    return item;
}

template <class T>
T* ObjectPoolingManager::handOut(const std::shared_ptr<const Prefab>& tmpl, std::vector<WeakRef<T>>& pool) {
    for (const WeakRef<T>& ref : pool) {
        T* item = ref.get();
        if (item && !item->gameObject()->activeInHierarchy()) {
            item->gameObject()->setActive(true);
            return item;
        }
    }
    T* item = makeCopy(tmpl, pool);
    if (item) item->gameObject()->setActive(true);
    return item;
}

void ObjectPoolingManager::awake() {
    ManagerBase::awake();
    if (GameManager* gm = GameManager::Instance(engine())) gm->ObjectPoolingManager = this;
    for (int i = 0; i < ItemCount; ++i) {
        if (auto* c = makeCopy(ComicBookTemplate, ComicBookPool)) c->gameObject()->setActive(false);
        if (auto* c = makeCopy(GameCardTemplate, GameCardPool)) c->gameObject()->setActive(false);
        if (auto* c = makeCopy(FigureTemplate, FigurePool)) c->gameObject()->setActive(false);
        if (auto* c = makeCopy(GarbageTemplate, GarbagePool)) c->gameObject()->setActive(false);
    }
}

Item* ObjectPoolingManager::GetItemFromPool(game::ItemType itemType) {
    switch (itemType) {
        case game::ItemType::ComicBook: return handOut(ComicBookTemplate, ComicBookPool);
        case game::ItemType::GameCard: return handOut(GameCardTemplate, GameCardPool);
        case game::ItemType::Figure: return handOut(FigureTemplate, FigurePool);
        case game::ItemType::Garbage: return handOut(GarbageTemplate, GarbagePool);
        default: return nullptr;
    }
}

void ObjectPoolingManager::ReturnObjectToPool(GameObject* obj) {
    if (!obj) return;
    obj->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    obj->setActive(false);
}

}  // namespace sp::game
