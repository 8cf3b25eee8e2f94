// Where UI elements land in the window: reference-screen scaling, world-space projection,
// visibility, drawing order and button hit tests.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/desktop/SceneCamera.h"
#include "app/desktop/UiLayout.h"
#include "app/desktop/Viewport.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

using namespace sp;
using namespace sp::desktop;

namespace {

class DesktopUiLayout : public ::testing::Test {
protected:
    template <class T>
    T* element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
        GameObject* o = engine.createObject(name, parent);
        T* e = o->addComponent<T>();
        e->anchor = anchor;
        e->offset = offset;
        e->size = size;
        return e;
    }
    const UiLayout::Placed* find(const UiLayout& l, const UiElement* e) {
        for (const auto& p : l.elements())
            if (p.element == e) return &p;
        return nullptr;
    }
    // Looks along +z from 10 m back.
    SceneCamera camera(const Viewport& vp) {
        return SceneCamera::make({0, 0, -10}, glm::mat3(1.0f), 60, 0.3f, 100, vp.aspect());
    }

    Engine engine;
};

}  // namespace

TEST_F(DesktopUiLayout, ScreenElementsFitTheWindowAndKeepToTheirSide) {
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<UiCanvas>();
    // As the game's screens use them: a panel in the middle, the money in the top-left corner,
    // the gear top right, the joystick low in the middle, a tap-anywhere area.
    const UiElement* placed[] = {
        element<UiText>("Mid", canvas, {0.5f, 0.5f}, {0, 0}, {100, 40}),
        element<UiImage>("Corner", canvas, {0, 0}, {50, 20}, {100, 40}),
        element<UiImage>("Gear", canvas, {0.91f, 0.05f}, {0, 0}, {56, 56}),
        element<UiText>("Stick", canvas, {0.5f, 0.82f}, {0, 0}, {220, 220}),
        element<UiButton>("Full", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960}),
    };
    struct Case {
        const char* what;
        glm::vec2 window;
        glm::vec4 rects[5];  // min x, min y, max x, max y of each element, as listed above
    };
    const Case cases[] = {
        {"the reference screen, one to one", {540, 960},
         {{220, 460, 320, 500}, {0, 0, 100, 40}, {463.4f, 20, 519.4f, 76}, {160, 677.2f, 380, 897.2f}, {0, 0, 540, 960}}},
        {"landscape: scale 0.75, the corners go to the window's corners, the middle stays", {1280, 720},
         {{602.5f, 345, 677.5f, 375}, {0, 0, 75, 30}, {1222.55f, 15, 1264.55f, 57}, {557.5f, 507.9f, 722.5f, 672.9f},
          {0, 0, 1280, 720}}},
        {"twice the reference: everything twice as big", {1080, 1920},
         {{440, 920, 640, 1000}, {0, 0, 200, 80}, {926.8f, 40, 1038.8f, 152}, {320, 1354.4f, 760, 1794.4f},
          {0, 0, 1080, 1920}}},
        {"a taller phone: the joystick stays as far from the bottom", {540, 1200},
         {{220, 580, 320, 620}, {0, 0, 100, 40}, {463.4f, 20, 519.4f, 76}, {160, 917.2f, 380, 1137.2f},
          {0, 0, 540, 1200}}},
        {"a narrower window: scaled to its width, nothing cut off", {400, 960},
         {{162.96f, 465.19f, 237.04f, 494.81f}, {0, 0, 74.07f, 29.63f}, {343.26f, 14.81f, 384.74f, 56.30f},
          {118.52f, 750.52f, 281.48f, 913.48f}, {0, 0, 400, 960}}},
    };
    for (const Case& c : cases) {
        const Viewport vp(c.window, glm::ivec2(c.window));
        const UiLayout l = UiLayout::build(engine, vp, camera(vp));
        for (int i = 0; i < 5; ++i) {
            const auto* p = find(l, placed[i]);
            ASSERT_TRUE(p) << c.what;
            EXPECT_FALSE(p->world);
            const glm::vec4 got(p->min, p->max);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], c.rects[i][k], 0.01f) << c.what << ": " << placed[i]->gameObject()->name() << "[" << k << "]";
        }
    }
}

TEST_F(DesktopUiLayout, HiddenElementsAreLeftOut) {
    GameObject* group = engine.createObject("Group");
    auto* shown = element<UiText>("Shown", group, {0.5f, 0.5f}, {}, {10, 10});
    auto* off = element<UiText>("Off", group, {0.5f, 0.5f}, {}, {10, 10});
    off->setEnabled(false);
    GameObject* hiddenGroup = engine.createObject("HiddenGroup");
    auto* underHidden = element<UiButton>("UnderHidden", hiddenGroup, {0.5f, 0.5f}, {}, {10, 10});
    hiddenGroup->setActive(false);

    const Viewport vp;
    const UiLayout l = UiLayout::build(engine, vp, camera(vp));
    EXPECT_TRUE(find(l, shown));
    EXPECT_FALSE(find(l, off));
    EXPECT_FALSE(find(l, underHidden));
    EXPECT_EQ(l.buttonAt({270, 480}), nullptr);  // a hidden button takes no clicks
}

TEST_F(DesktopUiLayout, WorldElementsSitWhereTheirObjectProjects) {
    const Viewport vp({540, 960}, {540, 960});
    const SceneCamera cam = camera(vp);
    GameObject* label = engine.createObject("Label");
    label->addComponent<UiCanvas>()->worldSpace = true;
    label->setPosition({0, 0, 0});  // straight ahead: the window centre
    auto* text = label->addComponent<UiText>();
    text->offset = {0, -20};
    text->size = {80, 30};
    text->anchor = {0, 0};  // unused in world space
    GameObject* behind = engine.createObject("Behind");
    behind->addComponent<UiCanvas>()->worldSpace = true;
    behind->setPosition({0, 0, -20});
    auto* lost = behind->addComponent<UiText>();

    const UiLayout l = UiLayout::build(engine, vp, cam);
    const auto* p = find(l, text);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->world);
    EXPECT_NEAR(p->min.x, 230, 1e-2f);
    EXPECT_NEAR(p->min.y, 480 - 20 - 15, 1e-2f);
    EXPECT_FALSE(find(l, lost));

    // A child of a world canvas belongs to it too; an element under a nested screen canvas is back on screen.
    GameObject* child = engine.createObject("Child", label);
    auto* childText = child->addComponent<UiText>();
    GameObject* nested = engine.createObject("Nested", label);
    nested->addComponent<UiCanvas>();
    auto* nestedText = nested->addComponent<UiText>();
    const UiLayout l2 = UiLayout::build(engine, vp, cam);
    ASSERT_TRUE(find(l2, childText) && find(l2, nestedText));
    EXPECT_TRUE(find(l2, childText)->world);
    EXPECT_FALSE(find(l2, nestedText)->world);
}

TEST_F(DesktopUiLayout, DrawingOrderAndHitsFollowCanvasesAndSceneOrder) {
    const Viewport vp;
    GameObject* top = engine.createObject("Top");
    top->addComponent<UiCanvas>()->sortOrder = 5;
    auto* upper = element<UiButton>("Upper", top, {0.5f, 0.5f}, {}, {200, 200});
    GameObject* low = engine.createObject("Low");
    low->addComponent<UiCanvas>()->sortOrder = -1;
    auto* lower = element<UiButton>("Lower", low, {0.5f, 0.5f}, {}, {400, 400});
    auto* caption = element<UiText>("Caption", top, {0.5f, 0.5f}, {}, {300, 300});
    GameObject* world = engine.createObject("World");
    world->addComponent<UiCanvas>()->worldSpace = true;
    auto* bubble = world->addComponent<UiImage>();

    const UiLayout l = UiLayout::build(engine, vp, camera(vp));
    ASSERT_EQ(l.elements().size(), 4u);
    EXPECT_EQ(l.elements()[0].element, bubble);  // world labels under the screen UI
    EXPECT_EQ(l.elements()[1].element, lower);
    EXPECT_EQ(l.elements()[2].element, upper);
    EXPECT_EQ(l.elements()[3].element, caption);

    EXPECT_EQ(l.buttonAt({270, 480}), upper);  // topmost button; the text over it doesn't block
    EXPECT_EQ(l.buttonAt({270 + 150, 480}), lower);
    EXPECT_EQ(l.buttonAt({10, 10}), nullptr);
    upper->interactable = false;
    EXPECT_EQ(l.buttonAt({270, 480}), upper);  // still UI: the press must not reach the floor
}

TEST_F(DesktopUiLayout, WorldLabelsNearTheHudFadeSoTheyReadAsNoCaption) {
    const Viewport vp({540, 960}, {540, 960});
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<UiCanvas>();
    element<UiButton>("BtnSettings", canvas, {0.91f, 0.05f}, {}, {56, 56});      // the gear, to y = 76
    element<UiButton>("TapAnywhere", canvas, {0.5f, 0.5f}, {}, {540, 960});       // a bare hit area draws nothing
    element<UiText>("Empty", canvas, {0.5f, 0.2f}, {}, {300, 60});               // nor does an empty text
    // World labels on one object straight ahead (the window centre), moved by their offsets.
    GameObject* pad = engine.createObject("Pad");
    pad->addComponent<UiCanvas>()->worldSpace = true;
    const auto label = [&](glm::vec2 offset) { return element<UiText>("Label", pad, {}, offset, {120, 30}); };
    auto* underGear = label({221.4f, -379});   // its top 10 points under the gear
    auto* clear = label({0, 0});               // mid-screen, nothing near
    auto* underEmpty = label({0, -288});       // on the empty text
    auto* besideGear = label({113.4f, -432});  // left of the gear, 20 points off its side
    auto* farBelow = label({221.4f, -340});    // under the gear, 50 points off

    UiLayout l = UiLayout::build(engine, vp, camera(vp));
    EXPECT_FLOAT_EQ(find(l, underGear)->opacity, UiLayout::kUnderHud);
    EXPECT_FLOAT_EQ(find(l, besideGear)->opacity, UiLayout::kUnderHud);
    EXPECT_FLOAT_EQ(find(l, clear)->opacity, 1.0f);
    EXPECT_FLOAT_EQ(find(l, underEmpty)->opacity, 1.0f);
    EXPECT_FLOAT_EQ(find(l, farBelow)->opacity, 1.0f);

    // Without the scene's gear the front end draws its own, top right: labels keep clear of it too.
    engine.findByName("BtnSettings")->setActive(false);
    auto* underOwnGear = label({234, -397});  // 10 points under it (it is smaller than the scene's)
    l = UiLayout::build(engine, vp, camera(vp));
    EXPECT_FLOAT_EQ(find(l, underOwnGear)->opacity, UiLayout::kUnderHud);
    EXPECT_FLOAT_EQ(find(l, clear)->opacity, 1.0f);
}
