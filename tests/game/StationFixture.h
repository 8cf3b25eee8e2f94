// A small store for station tests: the character fixture's game manager and joystick, pools
// read from scene data as the level has them (item templates with the garbage, the flying and
// the collectable bill, one customer look, the employee), a level manager, and builders of
// machines, shelves and players whose fields are set before their creation step runs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CharacterFixture.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/ComicBook.h"
#include "game/characters/Figure.h"
#include "game/characters/ItemPlacer.h"
#include "game/frame/UserData.h"
#include "game/level/LevelManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Machine.h"
#include "game/stations/Money.h"
#include "game/stations/Shelf.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/MemoryPrefs.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneFile.h"

namespace sp::game::testing {

class StationFixture : public CharacterFixture {
protected:
    void SetUp() override {
        auto store = std::make_unique<MemoryPrefs>();
        prefs = store.get();
        engine.setPrefs(std::move(store));
        CharacterFixture::SetUp();
        const auto doc = nlohmann::json::parse(R"({
            "objects": [
                {"id": "pools", "name": "Pools", "components": [{"type": "ObjectPoolingManager",
                  "Items": [{"template": "comic"}, {"template": "card"}, {"template": "figure"},
                            {"template": "garbage"}],
                  "ComicBookTemplate": {"template": "comic"}, "GameCardTemplate": {"template": "card"},
                  "FigureTemplate": {"template": "figure"}, "GarbageTemplate": {"template": "garbage"},
                  "NonInteractableMoneyTemplate": {"template": "bill"}, "MoneyTemplate": {"template": "cash"},
                  "CustomerTemplates": [{"template": "customer"}], "EmployeeTemplate": {"template": "employee"},
                  "ItemParent": {"ref": "items"}, "AIParent": {"ref": "exit"}, "ItemCount": 0}]},
                {"id": "items", "name": "PooledItems"},
                {"id": "exit", "name": "Exit", "position": [10, 0, 0]}],
            "templates": [
                {"id": "comic", "name": "Comic", "components": [{"type": "ComicBook", "ItemType": "ComicBook",
                  "ItemSprite": "ComicBook", "Cost": 5}]},
                {"id": "card", "name": "Card", "components": [{"type": "GameCard", "ItemType": "GameCard",
                  "ItemSprite": "GameCard", "Cost": 5}]},
                {"id": "figure", "name": "Figure", "components": [{"type": "Figure", "ItemType": "Figure",
                  "ItemSprite": "Figure", "Cost": 5}]},
                {"id": "garbage", "name": "Garbage", "components": [{"type": "Garbage", "ItemType": "Garbage",
                  "ItemSprite": "Garbage"}]},
                {"id": "bill", "name": "Bill", "components": [{"type": "Money"}]},
                {"id": "cash", "name": "Cash", "components": [{"type": "BoxCollider", "isTrigger": true,
                  "size": [0.4, 0.1, 0.4]}, {"type": "Money", "PickupVolume": {"ref": "cash"}}]},
                {"id": "customer", "name": "Shopper", "components": [{"type": "Customer", "ItemCapacity": 4,
                  "MoveSpeed": 3}]},
                {"id": "employee", "name": "Employee", "components": [{"type": "Employee", "ItemCapacity": 3,
                  "MoveSpeed": 3}]}]})");
        engine.goLive(SceneFile::buildFromJson(engine, doc, "pools.json", "Level"));
        pools = gm->ObjectPoolingManager.get();
        level = engine.createObject("LevelManager")->addComponent<LevelManager>();
    }

    /// A machine at `at`, its parts set up as the level has them: the pad (with its controller,
    /// price label and fill), the machine body, the pile's base, the "FULL" sign, the purchase
    /// effect. Switched on, its first frame still to come.
    Machine* makeMachine(int cost, InteractableState state, int id = 1, glm::vec3 at = {0, 0, 0}) {
        GameObject* obj = engine.createObject("Machine" + std::to_string(id), nullptr, false);
        obj->setPosition(at);
        Machine* m = obj->addComponent<Machine>();
        m->Cost = cost;
        m->CurrentState = state;
        m->ID = id;
        m->Type = ItemType::ComicBook;
        m->_capacity = 5;
        m->_produceItemDuration = 3;
        m->_removeItemDuration = 0.5f;
        fillPad(m->Passive, m->AnimController, m->TxtCost, m->PadFill, obj);
        m->Active = engine.createObject("Active", obj);
        m->MoneyVfx = m->Active->addComponent<ParticleEffect>();
        m->ItemPlacer = engine.createObject("ItemPlacer", m->Active.get());
        m->ItemPlacer->setLocalPosition({0.0f, 1.0f, 0.0f});
        m->Canvas = makeSign(obj);
        m->AITarget = engine.createObject("AITarget", obj);
        obj->setActive(true);
        return m;
    }

    /// A shelf of `slots` slots holding `kind`, set up as makeMachine does.
    Shelf* makeShelf(int cost, InteractableState state, int id = 1, int slots = 6,
                     ItemType kind = ItemType::ComicBook, glm::vec3 at = {0, 0, 4}) {
        GameObject* obj = engine.createObject("Shelf" + std::to_string(id), nullptr, false);
        obj->setPosition(at);
        Shelf* s = obj->addComponent<Shelf>();
        s->Cost = cost;
        s->CurrentState = state;
        s->ID = id;
        s->CurrentItem = kind;
        fillPad(s->Passive, s->AnimController, s->TxtCost, s->PadFill, obj);
        s->Active = engine.createObject("Active", obj);
        s->MoneyVfx = s->Active->addComponent<ParticleEffect>();
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = engine.createObject("Slot" + std::to_string(i), s->Active.get());
            slot->setLocalPosition({0.5f * static_cast<float>(i), 1.0f, 0.0f});
            s->ItemPlacerList.emplace_back(slot->addComponent<ItemPlacer>());
        }
        s->ShelfCanvas = makeSign(obj);
        s->AITarget = engine.createObject("AITarget", obj);
        s->AITarget->setLocalPosition({0.0f, 0.0f, -1.0f});
        obj->setActive(true);
        return s;
    }

    /// The player with room for `capacity` items, a bubble, and its first frame run.
    Player* makePlayer(int capacity = 5) {
        Player* p = makeCharacter<Player>("Player", {0, 0, -3});
        p->ItemCapacity = capacity;
        giveBubble(p);
        gm->Player = p;
        return p;
    }

    /// `n` items of `kind` landed on `c`'s back (a second of frames).
    template <class T>
    void load(Character* c, ItemType kind, int n) {
        for (int i = 0; i < n; ++i) c->AddItemList(makeItem<T>(kind));
        engine.runFor(1.1);
    }

    void setMoney(int amount) {
        prefs->setInt(UserData::_currencyKey, amount);
        prefs->flush();
    }
    int money() { return UserData::GetCurrency(engine); }
    /// What a killed game would find of `key` at its next start (absent: `fallback`).
    int durable(const std::string& key, int fallback = -999) const {
        for (auto& [k, v] : prefs->durableEntries())
            if (k == key) return v;
        return fallback;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    static bool signUp(const WeakRef<UIShelfCanvas>& canvas) {
        return canvas->TxtFull->gameObject()->activeSelf() && canvas->TxtFull->text == "FULL";
    }
    /// Decorative bills in the air (handed out and not yet back).
    int billsFlying() const {
        int n = 0;
        for (auto& b : pools->NonInteractableMoneyPool)
            if (b && b->gameObject()->activeInHierarchy()) ++n;
        return n;
    }

    MemoryPrefs* prefs = nullptr;
    ObjectPoolingManager* pools = nullptr;
    LevelManager* level = nullptr;

private:
    void fillPad(WeakRef<GameObject>& passive, WeakRef<Animator>& anim, WeakRef<UiText>& txt,
                 WeakRef<GameObject>& fill, GameObject* station) {
        passive = engine.createObject("Passive", station);
        anim = passive->addComponent<Animator>();
        txt = engine.createObject("TxtCost", passive.get())->addComponent<UiText>();
        fill = engine.createObject("PadFill", passive.get());
    }
    UIShelfCanvas* makeSign(GameObject* station) {
        GameObject* obj = engine.createObject("Canvas", station);
        auto* canvas = obj->addComponent<UIShelfCanvas>();
        canvas->TxtFull = engine.createObject("TxtFull", obj)->addComponent<UiText>();
        return canvas;
    }
};

}  // namespace sp::game::testing
