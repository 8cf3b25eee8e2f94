#include "game/characters/CharacterComponents.h"

#include <nlohmann/json.hpp>

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterUpperBaseState.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Player.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/GameTable.h"
#include "game/ui/UICharacterCanvas.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Rigidbody.h"

namespace sp::game {

namespace {

// Every character kind shows the same fields: what scene data sets, then what the game keeps.
template <class T>
ComponentRegistry::Builder<T> characterFields(ComponentRegistry& r, ComponentRegistry::Builder<T> b) {
    b.field("Body", &Character::Body)
        .field("MoveSpeed", &Character::MoveSpeed)
        .field("AnimController", &Character::AnimController)
        .field("ItemCapacity", &Character::ItemCapacity)
        .field("CharacterCanvas", &Character::CharacterCanvas)
        .field("ItemParent", &Character::ItemParent)
        .field("ItemRefPos", &Character::ItemRefPos)
        .field("TakeItemJumpPower", &Character::TakeItemJumpPower)
        .field("TakeItemDuration", &Character::TakeItemDuration)
        .field("TakeItemEase", &Character::TakeItemEase)
        .shown("CurrentItem", [&r](const T& c) { return r.write(c.CurrentItem()); })
        .shown("Items", [](const T& c) { return c.Items.size(); })
        .shown("ItemsCount", [](const T& c) { return c.ItemsCount.size(); })
        .shown("CurrentState",
               [&r](const T& c) { return c.CurrentState ? r.write(c.CurrentState->Type()) : nlohmann::json(); })
        .shown("CurrentUpperState",
               [&r](const T& c) { return c.CurrentUpperState ? r.write(c.CurrentUpperState->Type()) : nlohmann::json(); })
        .readOnly("Target", &Character::Target)
        .readOnly("LookAtTarget", &Character::LookAtTarget);
    return b;
}

template <class T>
void itemFields(ComponentRegistry::Builder<T> b) {
    b.field("Cost", &Item::Cost)
        .field("ItemType", &Item::ItemType)
        .field("ItemSprite", &Item::ItemSprite)
        .field("Placer", &Item::Placer);
}

}  // namespace

void registerCharacterComponents(ComponentRegistry& r) {
    r.defineEnum<ItemType>({"None", "ComicBook", "GameCard", "Figure", "Garbage"});
    r.defineEnum<CharacterMainStateType>({"None", "Move", "Idle", "Passive", "Sit"});
    r.defineEnum<CharacterUpperStateType>({"None", "HandsFree", "Carrying", "PlayPoker"});

    characterFields(r, r.add<Player>("Player")).field("RotateSpeed", &Player::RotateSpeed);
    characterFields(r, r.add<Customer>("Customer"));
    characterFields(r, r.add<Employee>("Employee"));
    characterFields(r, r.add<Casier>("Casier"));

    itemFields(r.add<ComicBook>("ComicBook"));
    itemFields(r.add<GameCard>("GameCard"));
    itemFields(r.add<Figure>("Figure"));
    itemFields(r.add<Garbage>("Garbage"));
    r.add<ItemPlacer>("ItemPlacer").field("IsItFull", &ItemPlacer::IsItFull).field("Placer", &ItemPlacer::Placer);

    r.add<ObjectPoolingManager>("ObjectPoolingManager")
        .field("ComicBookTemplate", &ObjectPoolingManager::ComicBookTemplate)
        .field("GameCardTemplate", &ObjectPoolingManager::GameCardTemplate)
        .field("FigureTemplate", &ObjectPoolingManager::FigureTemplate)
        .field("GarbageTemplate", &ObjectPoolingManager::GarbageTemplate)
        .field("ItemParent", &ObjectPoolingManager::ItemParent)
        .field("ItemCount", &ObjectPoolingManager::ItemCount)
        .field("AIParent", &ObjectPoolingManager::AIParent)
        .shown("FigurePool", [](const ObjectPoolingManager& p) { return p.FigurePool.size(); })
        .shown("ComicBookPool", [](const ObjectPoolingManager& p) { return p.ComicBookPool.size(); })
        .shown("GameCardPool", [](const ObjectPoolingManager& p) { return p.GameCardPool.size(); })
        .shown("GarbagePool", [](const ObjectPoolingManager& p) { return p.GarbagePool.size(); });
    r.add<LevelManager>("LevelManager").field("SprHappy", &LevelManager::SprHappy);
    r.add<GameTable>("GameTable").shown("Garbages", [](const GameTable& t) { return t.Garbages.size(); });
}

}  // namespace sp::game
