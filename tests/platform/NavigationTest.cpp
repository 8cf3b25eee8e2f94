// The navigation service builds its mesh from the scene's NavSurfaces and rebuilds it when they
// change.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Navigation.h"

using namespace sp;

namespace {

NavSurface* addSurface(Engine& engine, glm::vec3 at, glm::vec3 size, bool obstacle) {
    GameObject* o = engine.createObject(obstacle ? "Crate" : "Floor", nullptr, false);
    o->setPosition(at);
    auto* s = o->addComponent<NavSurface>();
    s->size = size;
    s->obstacle = obstacle;
    o->setActive(true);
    return s;
}

TEST(NavigationTest, PathsFollowTheSceneSurfacesAndTheirChanges) {
    Engine engine;
    EXPECT_EQ(engine.navigation().calculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(engine.navigation().lastError().empty());

    addSurface(engine, {0, -0.5f, 0}, {20, 1, 20}, false);
    NavSurface* wall = addSurface(engine, {0, 1, 0}, {1, 2, 12}, true);
    NavPath p = engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    EXPECT_GT(p.corners.size(), 2u) << "goes around the wall";
    EXPECT_NEAR(p.corners.front().x, -5.0f, 0.05f);
    EXPECT_NEAR(p.corners.back().x, 5.0f, 0.05f);

    wall->gameObject()->setActive(false);  // the wall is gone: straight across
    p = engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    EXPECT_EQ(p.corners.size(), 2u);
}

// A bought station pops up from scale zero: a mesh built while it was small must not stay.
TEST(NavigationTest, AnObstacleThatGrowsOrMovesAfterABuildIsGoneAroundOnceItHas) {
    Engine engine;
    addSurface(engine, {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* holder = engine.createObject("Holder");
    NavSurface* wall = addSurface(engine, {0, 1, 0}, {1, 2, 12}, true);
    wall->gameObject()->setParent(holder);
    wall->gameObject()->setLocalScale(glm::vec3(0.0f));
    ASSERT_EQ(engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u) << "nothing there yet";

    wall->gameObject()->setLocalScale(glm::vec3(1.0f));
    EXPECT_GT(engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u) << "grown: around it";

    // Moved and back before the next query: the boxes are as they were, and so is the mesh.
    const auto builds = engine.navigation().meshBuilds();
    holder->setPosition({0, 0, 30});
    holder->setPosition({0, 0, 0});
    EXPECT_GT(engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);
    EXPECT_EQ(engine.navigation().meshBuilds(), builds);

    holder->setPosition({0, 0, 30});  // carried off by its parent
    EXPECT_EQ(engine.navigation().calculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);
    EXPECT_EQ(engine.navigation().meshBuilds(), builds + 1);
}

}  // namespace
