// The UI's input seam: what a front end sets on the joystick reads back the same when set again
// (replays set what they recorded), and every click a button takes is heard engine-wide.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ui.h"

namespace {

TEST(UiInputTest, SettingWhatTheJoystickReadsKeepsItBitForBit) {
    sp::Engine engine;
    auto* stick = engine.createObject("stick")->addComponent<sp::UiJoystick>();
    struct Case {
        float x, y;
    };
    // Inside the circle, on it, and far outside it in every direction (normalised on the way in).
    const std::vector<Case> cases = {{0.3f, -0.2f}, {1, 0},       {0.6f, 0.8f},      {1, 1},   {-1, 1},
                                     {3, -7},       {-0.9f, -0.9f}, {0.70710677f, 0.70710677f}, {1e6f, 3}};
    for (const Case& c : cases) {
        stick->setInput(c.x, c.y);
        const float h = stick->horizontal(), v = stick->vertical();
        EXPECT_LE(std::sqrt(h * h + v * v), 1.0f + 1e-6f) << c.x << ", " << c.y;
        stick->setInput(h, v);
        EXPECT_EQ(stick->horizontal(), h) << c.x << ", " << c.y;
        EXPECT_EQ(stick->vertical(), v) << c.x << ", " << c.y;
    }
}

TEST(UiInputTest, EveryClickTakenIsHeardBeforeTheButtonsOwnListeners) {
    sp::Engine engine;
    auto* button = engine.createObject("Btn")->addComponent<sp::UiButton>();
    std::vector<std::string> heard;
    sp::UiClicks::Of(engine).OnClicked.add([&](sp::UiButton& b) { heard.push_back("any " + b.gameObject()->name()); });
    button->onClick.add([&] { heard.push_back("own"); });

    EXPECT_TRUE(button->click());
    button->interactable = false;
    EXPECT_FALSE(button->click());
    button->interactable = true;
    button->gameObject()->setActive(false);
    EXPECT_FALSE(button->click());
    EXPECT_EQ(heard, (std::vector<std::string>{"any Btn", "own"})) << "refused clicks are not heard";
}

}  // namespace
