// Speech bubbles over characters and "FULL" signs over stations.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/characters/Character.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/Engine.h"
#include "platform/TweenSystem.h"
#include "platform/Ui.h"
#include "VecNear.h"

using namespace sp;
using namespace sp::game;
using sp::game::testing::vecNear;

namespace {

class WorldCanvasTest : public ::testing::Test {
protected:
    // A character and its bubble, a separate object 2.5 above it; the bubble has a text only
    // when asked.
    void makeBubble(bool withText) {
        charObj = engine.createObject("Customer", nullptr, false);
        character = charObj->addComponent<Character>();
        charObj->setPosition(glm::vec3(2, 0, 1));

        bubbleObj = engine.createObject("Bubble", nullptr, false);
        bubble = bubbleObj->addComponent<UICharacterCanvas>();
        bubble->Character = character;
        bubble->ImgItem = engine.createObject("Img", bubbleObj)->addComponent<UiImage>();
        if (withText) bubble->TxtItemAmount = engine.createObject("Txt", bubbleObj)->addComponent<UiText>();
        bubbleObj->setPosition(glm::vec3(2, 2.5f, 1));
        bubbleObj->setRotation(glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0)));

        charObj->setActive(true);
        bubbleObj->setActive(true);
    }

    Engine engine;
    GameObject* charObj = nullptr;
    Character* character = nullptr;
    GameObject* bubbleObj = nullptr;
    UICharacterCanvas* bubble = nullptr;
};

TEST_F(WorldCanvasTest, BubbleFollowsItsCharactersPositionOnTheNextFrameButNotItsRotation) {
    makeBubble(true);
    const glm::quat ownRotation = bubbleObj->rotation();
    engine.step();  // first frame: the offset is measured
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(2, 2.5f, 1)));

    charObj->setPosition(glm::vec3(3, 0, 1));
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(2, 2.5f, 1)));
    engine.step();
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(3, 2.5f, 1)));

    charObj->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine.step();
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(3, 2.5f, 1)));
    EXPECT_EQ(bubbleObj->rotation(), ownRotation);

    // A tween that moves the character lands before the bubble follows, in the same frame.
    engine.tweens().move(*charObj, glm::vec3(5, 0, 1), 0.0f, false);
    engine.step();
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(5, 2.5f, 1)));

    // Once the character is gone the bubble stays put.
    engine.destroy(charObj);
    engine.step();
    engine.step();
    EXPECT_TRUE(vecNear(bubbleObj->position(), glm::vec3(5, 2.5f, 1)));
}

TEST_F(WorldCanvasTest, BubbleTextIsWrittenOnlyWhenTheBubbleHasOne) {
    makeBubble(false);
    bubble->UpdateTxt("FULL");  // nothing to write into, nothing happens
    EXPECT_FALSE(bubble->TxtItemAmount);
    bubble->UpdateImg("SprHappy");  // the picture still works
    EXPECT_EQ(bubble->ImgItem->sprite, "SprHappy");

    makeBubble(true);
    bubble->UpdateTxt("FULL");
    EXPECT_EQ(bubble->TxtItemAmount->text, "FULL");
}

TEST_F(WorldCanvasTest, FullSignShowsAndHidesAndKeepsItsText) {
    GameObject* station = engine.createObject("Shelf");
    auto* sign = engine.createObject("Canvas", station)->addComponent<UIShelfCanvas>();
    GameObject* label = engine.createObject("TxtFull", sign->gameObject(), false);
    sign->TxtFull = label->addComponent<UiText>();

    sign->UpdateText(true);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(sign->TxtFull->text, "FULL");
    EXPECT_TRUE(sign->TxtFull->visible());

    sign->UpdateText(false);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(sign->TxtFull->text, "FULL");

    sign->UpdateText(true);
    EXPECT_TRUE(label->activeSelf());

    // A sign without its label does nothing.
    auto* bare = engine.createObject("Bare")->addComponent<UIShelfCanvas>();
    bare->UpdateText(true);
    bare->UpdateText(false);
}

}  // namespace
