// What the renderer is handed: shapes of active objects placed by their world transforms,
// batched by mesh, people posed from their animators, bursts while they play.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/desktop/DrawList.h"
#include "app/desktop/PersonPose.h"
#include "app/desktop/SceneCamera.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Shape.h"

using namespace sp;
using namespace sp::desktop;

namespace {

glm::vec3 centre(const DrawList::Instance& i) { return glm::vec3(i.model[3]); }

const PersonPose::Piece& piece(const std::vector<PersonPose::Piece>& v, PersonPose::Part part) {
    return *std::find_if(v.begin(), v.end(), [&](const PersonPose::Piece& p) { return p.part == part; });
}

}  // namespace

TEST(DesktopDrawList, ShapesFollowWorldTransformsAndHiddenOnesAreSkipped) {
    Engine engine;
    GameObject* parent = engine.createObject("Shelf");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent->setLocalScale(glm::vec3(2.0f));
    GameObject* item = engine.createObject("Item", parent);
    item->setLocalPosition({0, 1, 1});
    auto* box = item->addComponent<Shape>();
    box->size = {1, 2, 3};
    box->offset = {0, 0.5f, 0};
    box->color = {1, 0, 0, 1};
    auto* glass = engine.createObject("Glass")->addComponent<Shape>();
    glass->color.a = 0.5f;
    engine.createObject("Off")->addComponent<Shape>()->setEnabled(false);
    GameObject* hidden = engine.createObject("Hidden");
    engine.createObject("UnderHidden", hidden)->addComponent<Shape>();
    hidden->setActive(false);

    DrawList list;
    list.gather(engine);
    ASSERT_EQ(list.instanceCount(), 2u);
    const DrawList::Batch& boxes = list.batches().at({MeshKind::Box, 0});
    ASSERT_EQ(boxes.backdropCasters.size(), 1u);  // 2 x 4 x 6 m: large, drawn after the rest
    ASSERT_EQ(boxes.transparent.size(), 1u);
    // Local (0, 1.5, 1) turned 90° about y, doubled, moved to x = 10: (12, 3, 0).
    const glm::vec3 c = centre(boxes.backdropCasters[0]);
    EXPECT_NEAR(c.x, 12, 1e-4f);
    EXPECT_NEAR(c.y, 3, 1e-4f);
    EXPECT_NEAR(c.z, 0, 1e-4f);
    // The size is scaled too: the local x axis (size 1) now runs along -z, twice as long.
    const glm::vec3 xAxis(boxes.backdropCasters[0].model[0]);
    EXPECT_NEAR(glm::length(xAxis), 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(boxes.backdropCasters[0].model[2])), 6.0f, 1e-4f);
}

TEST(DesktopDrawList, ShapesOutOfViewOnlyCastTheirShadows) {
    Engine engine;
    auto put = [&](glm::vec3 at, bool cast, float alpha = 1.0f) {
        GameObject* o = engine.createObject("S");
        o->setPosition(at);
        auto* s = o->addComponent<Shape>();
        s->castShadow = cast;
        s->color.a = alpha;
    };
    put({0, 0, 10}, true);     // ahead
    put({0, 0, -10}, true);    // behind the camera: casts into the view, maybe
    put({0, 0, -10}, false);   // behind, casting nothing: gone
    put({0, 0, -10}, true, 0.5f);  // see-through casts nothing either
    put({40, 0, 10}, false);   // far off to the side
    put({0, 0, 0.2f}, false);  // straddling the near plane, so partly seen
    const SceneCamera cam = SceneCamera::make({0, 0, 0}, glm::mat3(1.0f), 60, 0.3f, 100, 1.0f);

    DrawList list;
    list.gather(engine, &cam);
    const DrawList::Batch& b = list.batches().at({MeshKind::Box, 0});
    EXPECT_EQ(b.casters.size(), 1u);
    EXPECT_EQ(b.shadowOnly.size(), 1u);
    EXPECT_EQ(b.opaque.size(), 1u);
    EXPECT_EQ(b.transparent.size(), 0u);
    list.gather(engine);  // no camera: everything
    EXPECT_EQ(list.instanceCount(), 6u);
}

TEST(DesktopDrawList, LargeShapesAreDrawnHighestTopFirst) {
    // The ground outside comes first in the scene and is larger than anything, yet it is under
    // the shop floor: drawn first, every pixel of the floor would be shaded twice.
    Engine engine;
    auto slab = [&](const char* name, float y, glm::vec3 size) {
        GameObject* o = engine.createObject(name);
        o->setPosition({0, y, 0});
        auto* s = o->addComponent<Shape>();
        s->size = size;
        s->castShadow = false;
    };
    slab("Ground", -0.26f, {160, 0.1f, 160});
    slab("Road", -0.2f, {160, 0.1f, 8});
    slab("Floor", -0.1f, {24, 0.2f, 24});
    const SceneCamera cam = SceneCamera::make({0, 9, -12}, glm::mat3_cast(glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0))),
                                              50, 0.3f, 200, 1.78f);
    DrawList list;
    list.gather(engine, &cam);
    const std::vector<DrawList::Instance>& backdrop = list.batches().at({MeshKind::Box, 0}).backdrop;
    ASSERT_EQ(backdrop.size(), 3u);
    EXPECT_NEAR(centre(backdrop[0]).y, -0.1f, 1e-4f);   // the floor
    EXPECT_NEAR(centre(backdrop[1]).y, -0.2f, 1e-4f);   // the road beside it
    EXPECT_NEAR(centre(backdrop[2]).y, -0.26f, 1e-4f);  // the ground under both
}

// Looking down at a shopkeeper from the front, as the game's camera does.
class DesktopDrawListSeeThrough : public ::testing::Test {
protected:
    Shape* box(const char* name, glm::vec3 at, glm::vec3 size, GameObject* parent = nullptr) {
        GameObject* o = engine.createObject(name, parent);
        o->setPosition(at);
        auto* s = o->addComponent<Shape>();
        s->size = size;
        s->offset = {0, size.y / 2, 0};
        return s;
    }
    // Every instance whose centre is inside the shape's box, by part of the batch.
    struct Parts {
        int solid = 0, seeThrough = 0, shadowOnly = 0;
    };
    Parts drawnFrom(const Shape* s) const {
        const glm::vec3 lo = s->gameObject()->position() + s->offset - s->size / 2.0f, hi = lo + s->size;
        const auto inside = [&](const DrawList::Instance& i) {
            const glm::vec3 c = centre(i);
            return glm::all(glm::greaterThanEqual(c, lo - 1e-4f)) && glm::all(glm::lessThanEqual(c, hi + 1e-4f));
        };
        Parts p;
        const DrawList::Batch& b = list.batches().at({MeshKind::Box, 0});
        for (const auto* part : {&b.opaque, &b.casters, &b.backdropCasters, &b.backdrop})
            p.solid += int(std::count_if(part->begin(), part->end(), inside));
        p.seeThrough = int(std::count_if(b.transparent.begin(), b.transparent.end(), inside));
        p.shadowOnly = int(std::count_if(b.shadowOnly.begin(), b.shadowOnly.end(), inside));
        return p;
    }

    Engine engine;
    DrawList list;
    SceneCamera cam = SceneCamera::make({0, 9, -9}, glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0))),
                                        50, 0.3f, 100, 0.5625f);
};

TEST_F(DesktopDrawListSeeThrough, ShapesBetweenTheCameraAndSomebodyAreSeeThroughOthersStaySolid) {
    GameObject* keeper = engine.createObject("Keeper");
    auto* body = keeper->addComponent<Shape>();
    body->kind = Shape::Kind::Person;
    body->size = {0.6f, 1.8f, 0.45f};
    body->offset = {0, 0.9f, 0};
    keeper->addComponent<Animator>();
    Shape* carried = box("Carried", {0, 1.25f, -0.5f}, {0.5f, 0.6f, 0.4f}, keeper);  // in front of the chest
    Shape* front = box("FrontWall", {0, 0, -1}, {6, 2.4f, 0.4f});
    Shape* counter = box("Counter", {0, 0, -0.35f}, {3, 1.2f, 0.2f});  // hides only the legs
    Shape* back = box("BackWall", {0, 0, 2}, {6, 2, 0.4f});
    Shape* aside = box("Machine", {4, 0, -1}, {1.2f, 1.6f, 1.2f});  // in front, but not of anybody
    Shape* item = box("Item", {0, 2.3f, -1.5f}, {0.3f, 0.3f, 0.3f});  // in the line of sight, too small to hide anyone
    Shape* pillar = box("Pillar", {0, 0, -0.5f}, {0.5f, 2, 0.5f});
    pillar->kind = Shape::Kind::Cylinder;

    list.gather(engine, &cam);
    // The front wall is cut down: a solid foot, the rest see-through; it casts no shadow on its own foot.
    const Parts f = drawnFrom(front);
    EXPECT_EQ(f.solid, 1);
    EXPECT_EQ(f.seeThrough, 1);
    EXPECT_EQ(f.shadowOnly, 0);
    for (const auto& i : list.batches().at({MeshKind::Box, 0}).transparent)
        EXPECT_NEAR(i.color.a, DrawList::kSeeThrough, 1e-5f);
    // Round shapes are see-through whole and keep their shadow.
    const auto round = std::find_if(list.batches().begin(), list.batches().end(),
                                    [](const auto& kv) { return kv.first.kind == MeshKind::Cylinder; });
    ASSERT_NE(round, list.batches().end());
    EXPECT_EQ(round->second.transparent.size(), 1u);
    EXPECT_EQ(round->second.shadowOnly.size(), 1u);
    for (const Shape* solid : {back, aside, item, carried, counter}) {
        const Parts p = drawnFrom(solid);
        EXPECT_EQ(p.seeThrough, 0) << solid->gameObject()->name();
        EXPECT_GE(p.solid, 1) << solid->gameObject()->name();
    }

    // The keeper walks off to the side: the wall comes back solid within the fade time.
    keeper->setPosition({-8, 0, 0});
    engine.step(DrawList::kFadeTime / 2);
    list.gather(engine, &cam);
    EXPECT_EQ(drawnFrom(front).seeThrough, 1);  // on its way back
    engine.step(DrawList::kFadeTime / 2 + 0.01);
    list.gather(engine, &cam);
    EXPECT_EQ(drawnFrom(front).seeThrough, 0);
    EXPECT_EQ(drawnFrom(front).solid, 1);
    list.gather(engine);  // no camera, nobody to see: all solid
    EXPECT_EQ(drawnFrom(front).seeThrough, 0);
}

TEST(DesktopDrawList, AStoreOfShapesBatchesIntoAFewMeshes) {
    Engine engine;
    const Shape::Kind kinds[] = {Shape::Kind::Box, Shape::Kind::Cylinder, Shape::Kind::Sphere, Shape::Kind::Quad};
    for (int i = 0; i < 400; ++i) {
        auto* s = engine.createObject("S")->addComponent<Shape>();
        s->kind = kinds[i % 4];
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* p = engine.createObject("P");
        auto* s = p->addComponent<Shape>();
        s->kind = Shape::Kind::Person;
        s->size = {0.6f, 1.8f, 0.45f};
        p->addComponent<Animator>()->setBool("Move", i % 2 == 0);
    }
    DrawList list;
    list.gather(engine);
    EXPECT_GT(list.instanceCount(), 480u);
    EXPECT_LE(list.batches().size(), 8u);  // a few meshes: one draw call each per pass
}

TEST(DesktopDrawList, BurstsDrawOnlyWhilePlaying) {
    Engine engine;
    auto* fx = engine.createObject("Fx")->addComponent<ParticleEffect>();
    fx->duration = 0.5f;
    DrawList list;
    list.gather(engine);
    EXPECT_EQ(list.instanceCount(), 0u);
    fx->play();
    engine.runFor(0.1);
    list.gather(engine);
    EXPECT_GT(list.instanceCount(), 10u);
    engine.runFor(0.5);
    list.gather(engine);
    EXPECT_EQ(list.instanceCount(), 0u);
}

TEST(DesktopPersonPose, FillsItsBoxAndTakesThePoseOfItsAnimator) {
    const glm::vec3 size(0.6f, 1.8f, 0.45f);
    const glm::vec4 shirt(1, 0, 0, 1);
    using P = PersonPose::Part;
    auto pose = [&](bool move, bool carry, bool sit, bool play, double t = 0.3) {
        PersonPose::State s;
        s.move = move, s.carry = carry, s.sit = sit, s.play = play;
        return PersonPose::build(size, shirt, s, t);
    };
    auto top = [](const PersonPose::Piece& p) { return p.position.y + 0.5f * p.size.y; };
    auto handOf = [](const PersonPose::Piece& arm) { return arm.position + arm.rotation * glm::vec3(0, -0.5f * arm.size.y, 0); };

    const auto idle = pose(false, false, false, false);
    EXPECT_EQ(piece(idle, P::Body).color, shirt);
    EXPECT_NEAR(top(piece(idle, P::Hair)), 0.9f, 0.1f);  // head at the top of the box
    const auto& leg = piece(idle, P::LegLeft);
    EXPECT_NEAR(leg.position.y - 0.5f * leg.size.y, -0.9f, 0.05f);  // feet on its floor
    EXPECT_TRUE(std::none_of(idle.begin(), idle.end(), [](auto& p) { return p.part == P::Card; }));

    // Carrying holds the hands out in front (+z) at about shoulder height.
    const glm::vec3 hand = handOf(piece(pose(false, true, false, false), P::ArmRight));
    EXPECT_GT(hand.z, 0.4f);
    EXPECT_GT(hand.y, 0.0f);
    EXPECT_LT(handOf(piece(idle, P::ArmRight)).z, 0.05f);

    // Sitting lowers the hips and points the thighs forward.
    const auto seated = pose(false, false, true, false);
    EXPECT_LT(piece(seated, P::Body).position.y, piece(idle, P::Body).position.y - 0.2f);
    EXPECT_GT(piece(seated, P::LegLeft).position.z, 0.15f);

    // Playing shows cards; seated at a table they are held up over the table top (the store's
    // tables stand at about half a customer's height), not in the lap under it.
    const auto playing = pose(false, false, true, true);
    EXPECT_TRUE(std::any_of(playing.begin(), playing.end(), [](auto& p) { return p.part == P::Card; }));
    for (const auto& p : playing) {
        if (p.part == P::Card) {
            EXPECT_GT(p.position.y, -0.9f + 0.52f * size.y);
        }
    }
    // Walking swings the legs against each other and bobs.
    const auto walking = pose(true, false, false, false, 0.1);
    EXPECT_LT(piece(walking, P::LegLeft).position.z * piece(walking, P::LegRight).position.z, 0.0f);
    EXPECT_GT(piece(walking, P::Body).position.y, piece(idle, P::Body).position.y);
}
