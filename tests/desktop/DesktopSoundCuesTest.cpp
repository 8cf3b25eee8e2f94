// Which sounds the desktop plays for what it sees change in the scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/desktop/SoundCues.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Shape.h"
#include "platform/Ui.h"

using namespace sp;
using namespace sp::desktop;

namespace {

class DesktopSoundCues : public ::testing::Test {
protected:
    std::vector<Sound> frame() {
        engine.step();
        return cues.observe(engine);
    }
    static bool has(const std::vector<Sound>& v, Sound s) { return std::find(v.begin(), v.end(), s) != v.end(); }

    Engine engine;
    SoundCues cues;
};

}  // namespace

TEST_F(DesktopSoundCues, EachRisingCounterPlaysItsSoundOnce) {
    GameObject* pad = engine.createObject("Pad");
    auto* fx = pad->addComponent<ParticleEffect>();
    auto* money = engine.createObject("TxtCurrency")->addComponent<UiText>();
    money->text = "90";
    GameObject* player = engine.createObject("Player");
    player->setTag("Player");
    player->addComponent<Shape>()->kind = Shape::Kind::Person;
    EXPECT_TRUE(frame().empty());  // what is there at the start makes no sound

    fx->play();
    fx->play();  // two plays in one frame: one sound
    EXPECT_EQ(frame(), std::vector<Sound>{Sound::Purchase});
    EXPECT_TRUE(frame().empty());

    money->text = "1.25K";
    EXPECT_EQ(frame(), std::vector<Sound>{Sound::BillPickup});
    money->text = "950";  // spending is not a pickup
    EXPECT_TRUE(frame().empty());

    GameObject* stack = engine.createObject("Stack", player);
    engine.createObject("Item", stack)->addComponent<Shape>();
    EXPECT_EQ(frame(), std::vector<Sound>{Sound::ItemLand});
    engine.destroy(stack);
    EXPECT_TRUE(frame().empty());
}

TEST_F(DesktopSoundCues, ABurstHiddenOrMadeInTheSameFrameStillSounds) {
    auto* pad = engine.createObject("Pad");
    auto* fx = pad->addComponent<ParticleEffect>();
    EXPECT_TRUE(frame().empty());
    fx->play();
    pad->setActive(false);  // a bought pad plays its burst and goes away
    EXPECT_TRUE(has(frame(), Sound::Purchase));

    auto* fresh = engine.createObject("NewPad")->addComponent<ParticleEffect>();
    fresh->play();
    EXPECT_TRUE(has(frame(), Sound::Purchase));
}

TEST_F(DesktopSoundCues, ANewObjectIsNotComparedWithAGoneOne) {
    GameObject* a = engine.createObject("A");
    auto* fx = a->addComponent<ParticleEffect>();
    fx->play();
    engine.runFor(1.0);  // long played, so only remembered
    EXPECT_TRUE(cues.observe(engine).empty());
    engine.destroy(a);
    frame();
    // A new effect, never played: nothing to hear even if it reuses the old one's memory.
    engine.createObject("B")->addComponent<ParticleEffect>();
    EXPECT_TRUE(frame().empty());
}

TEST(DesktopSoundCuesMoney, ReadsTheMoneyTextFormat) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"0", 0},         {"950", 950},      {"1.25K", 1250},   {"3.500M", 3.5e6},
                          {"$ 120", 120},   {"MAX", -1},       {"", -1},          {"12k", 12000}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(SoundCues::parseMoney(c.text), c.value) << c.text;
}
