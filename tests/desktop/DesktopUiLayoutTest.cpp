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

TEST_F(DesktopUiLayout, ScreenElementsScaleWithHeightAndStayCentred) {
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<UiCanvas>();
    auto* mid = element<UiText>("Mid", canvas, {0.5f, 0.5f}, {0, 0}, {100, 40});
    auto* corner = element<UiImage>("Corner", canvas, {0, 0}, {50, 20}, {100, 40});
    struct Case {
        glm::vec2 window;
        glm::vec2 midMin, midMax, cornerMin, cornerMax;
    };
    const Case cases[] = {
        {{540, 960}, {220, 460}, {320, 500}, {0, 0}, {100, 40}},
        // Landscape: scale 0.75, the 405-point-wide reference screen sits in the middle.
        {{1280, 720}, {602.5f, 345}, {677.5f, 375}, {437.5f, 0}, {512.5f, 30}},
        // Twice the height: everything twice as big.
        {{1080, 1920}, {440, 920}, {640, 1000}, {0, 0}, {200, 80}},
    };
    for (const Case& c : cases) {
        const Viewport vp(c.window, glm::ivec2(c.window));
        const UiLayout l = UiLayout::build(engine, vp, camera(vp));
        const auto* m = find(l, mid);
        const auto* k = find(l, corner);
        ASSERT_TRUE(m && k);
        EXPECT_FALSE(m->world);
        for (auto [got, want] : {std::pair{m->min, c.midMin}, {m->max, c.midMax}, {k->min, c.cornerMin}, {k->max, c.cornerMax}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3f) << c.window.x << "x" << c.window.y;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << c.window.x << "x" << c.window.y;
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
