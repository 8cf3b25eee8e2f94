// The floating joystick: knob travel, values on the unit circle, pointer ownership, keys.
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/JoystickInput.h"

using sp::desktop::JoystickInput;

namespace {

float length(glm::vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

TEST(DesktopJoystickInput, DragGivesOffsetOverRadiusWithScreenUpAsPositive) {
    struct Case {
        glm::vec2 drag;  // from the base, window points (y down)
        glm::vec2 value;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{35, 0}, {0.5f, 0}},
        {{0, -70}, {0, 1}},         // up on screen is +y
        {{0, 140}, {0, -1}},        // past the rim: clamped
        {{300, 400}, {0.6f, -0.8f}},  // far out on a diagonal keeps its direction
        {{-21, 28}, {-0.3f, -0.4f}},
    };
    for (const Case& c : cases) {
        JoystickInput j;
        j.press(JoystickInput::kMouse, {100, 200}, 70);
        j.drag(JoystickInput::kMouse, glm::vec2(100, 200) + c.drag);
        const glm::vec2 v = j.value();
        EXPECT_NEAR(v.x, c.value.x, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(v.y, c.value.y, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_LE(length(v), 1.0f + 1e-6f);
        EXPECT_LE(length(j.knob() - j.base()), 70.0f + 1e-3f);  // the knob stops at the rim
    }
}

TEST(DesktopJoystickInput, ReleaseGivesZeroAndOnlyTheFirstPointerSteers) {
    JoystickInput j;
    j.press(7, {100, 100}, 50);
    j.press(8, {400, 400}, 50);  // a second finger is ignored
    EXPECT_EQ(j.base(), glm::vec2(100, 100));
    j.drag(8, {400, 300});
    EXPECT_EQ(j.value(), glm::vec2(0, 0));
    j.drag(7, {150, 100});
    EXPECT_NEAR(j.value().x, 1.0f, 1e-6f);
    j.release(8);
    EXPECT_TRUE(j.dragging());
    j.release(7);
    EXPECT_FALSE(j.dragging());
    EXPECT_EQ(j.value(), glm::vec2(0, 0));
    // After the release a new press starts afresh where it lands.
    j.press(8, {300, 300}, 50);
    EXPECT_EQ(j.base(), glm::vec2(300, 300));
    EXPECT_EQ(j.value(), glm::vec2(0, 0));
}

TEST(DesktopJoystickInput, KeysGiveFullDeflectionWithDiagonalsOnTheCircle) {
    using K = JoystickInput::Key;
    struct Case {
        unsigned keys;
        glm::vec2 value;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {K::Up, {0, 1}},
        {K::Left, {-1, 0}},
        {K::Up | K::Right, {d, d}},
        {K::Down | K::Left, {-d, -d}},
        {K::Left | K::Right, {0, 0}},  // opposite keys cancel
        {K::Left | K::Right | K::Up, {0, 1}},
    };
    for (const Case& c : cases) {
        JoystickInput j;
        for (unsigned k : {1u, 2u, 4u, 8u})
            if (c.keys & k) j.setKey(K(k), true);
        EXPECT_NEAR(j.value().x, c.value.x, 1e-6f) << c.keys;
        EXPECT_NEAR(j.value().y, c.value.y, 1e-6f) << c.keys;
    }
    // Keys win over a drag while held, and the drag is back when they let go.
    JoystickInput j;
    j.press(JoystickInput::kMouse, {0, 0}, 10);
    j.drag(JoystickInput::kMouse, {-10, 0});
    j.setKey(K::Right, true);
    EXPECT_EQ(j.value(), glm::vec2(1, 0));
    j.setKey(K::Right, false);
    EXPECT_EQ(j.value(), glm::vec2(-1, 0));
    j.cancel();
    EXPECT_FALSE(j.active());
}
