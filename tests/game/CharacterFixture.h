// A small store for character tests: the game manager, the play screen's joystick, and helpers
// that make characters with a body, an animator and a stack marker, and items to hand them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "game/Game.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterComponents.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/CharacterUpperBaseState.h"
#include "game/characters/Item.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Rigidbody.h"
#include "platform/Ui.h"

namespace sp::game::testing {

class CharacterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponents(engine.registry());
        gm = engine.createObject("GameManager")->addComponent<GameManager>();
        GameObject* ui = engine.createObject("UI");
        auto* manager = ui->addComponent<UIManager>();
        GameObject* play = engine.createObject("InGame", ui);
        auto* group = play->addComponent<UIInGameGroup>();
        stick = engine.createObject("Joystick", play)->addComponent<UiJoystick>();
        group->Joystick = stick;
        manager->InGameGroup = group;
        gm->UIManager = manager;
    }

    /// A character of kind T at `pos` with a body, an animator and ItemParent/ItemRefPos; made
    /// active (so awake and onEnable ran), its first frame still to come.
    template <class T>
    T* makeCharacter(const std::string& name, glm::vec3 pos, int moveSpeed = 5) {
        GameObject* obj = engine.createObject(name, nullptr, false);
        obj->setPosition(pos);
        auto* body = obj->addComponent<Rigidbody>();
        obj->addComponent<CircleCollider>()->radius = 0.3f;
        auto* anim = obj->addComponent<Animator>();
        T* c = obj->addComponent<T>();
        c->Body = body;
        c->AnimController = anim;
        c->MoveSpeed = moveSpeed;
        GameObject* parent = engine.createObject("ItemParent", obj);
        parent->setLocalPosition({0.0f, 1.0f, -0.4f});
        c->ItemParent = parent;
        c->ItemRefPos = engine.createObject("ItemRefPos", parent);
        obj->setActive(true);
        return c;
    }

    /// A bubble for `c` with a text and an image.
    UICharacterCanvas* giveBubble(Character* c) {
        GameObject* obj = engine.createObject(c->gameObject()->name() + "Bubble");
        auto* canvas = obj->addComponent<UICharacterCanvas>();
        canvas->Character = c;
        canvas->TxtItemAmount = engine.createObject("Txt", obj)->addComponent<UiText>();
        canvas->ImgItem = engine.createObject("Img", obj)->addComponent<UiImage>();
        c->CharacterCanvas = canvas;
        return canvas;
    }

    /// A loose item of class T and kind `type` lying at `pos`.
    template <class T>
    T* makeItem(ItemType type, glm::vec3 pos = {3.0f, 0.0f, 3.0f}) {
        GameObject* obj = engine.createObject("Item");
        obj->setPosition(pos);
        obj->setRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
        T* item = obj->addComponent<T>();
        item->ItemType = type;
        return item;
    }

    /// Pools with nothing in them yet, and the spawn and exit point at `exit`.
    ObjectPoolingManager* makePools(glm::vec3 exit = {10.0f, 0.0f, 0.0f}) {
        GameObject* obj = engine.createObject("Pools", nullptr, false);
        auto* pools = obj->addComponent<ObjectPoolingManager>();
        pools->ItemParent = engine.createObject("PooledItems");
        GameObject* ai = engine.createObject("AIParent");
        ai->setPosition(exit);
        pools->AIParent = ai;
        obj->setActive(true);
        return pools;
    }

    static CharacterMainStateType mainType(const Character* c) {
        return c->CurrentState ? c->CurrentState->Type() : CharacterMainStateType::None;
    }
    static CharacterUpperStateType upperType(const Character* c) {
        return c->CurrentUpperState ? c->CurrentUpperState->Type() : CharacterUpperStateType::None;
    }

    /// A walkable floor `size` across, centred on the origin, its top at height 0.
    void makeFloor(float size) {
        GameObject* floor = engine.createObject("Floor");
        floor->setPosition({0.0f, -0.1f, 0.0f});
        floor->addComponent<NavSurface>()->size = {size, 0.2f, size};
    }

    /// One frame holding exactly one physics step.
    void physicsStep(int n = 1) {
        for (int i = 0; i < n; ++i) engine.step(Clock::kFixedDeltaTime);
    }

    Engine engine;
    GameManager* gm = nullptr;
    UiJoystick* stick = nullptr;
};

}  // namespace sp::game::testing
