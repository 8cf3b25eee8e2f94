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
    ASSERT_EQ(boxes.casters.size(), 1u);
    ASSERT_EQ(boxes.transparent.size(), 1u);
    // Local (0, 1.5, 1) turned 90° about y, doubled, moved to x = 10: (12, 3, 0).
    const glm::vec3 c = centre(boxes.casters[0]);
    EXPECT_NEAR(c.x, 12, 1e-4f);
    EXPECT_NEAR(c.y, 3, 1e-4f);
    EXPECT_NEAR(c.z, 0, 1e-4f);
    // The size is scaled too: the local x axis (size 1) now runs along -z, twice as long.
    const glm::vec3 xAxis(boxes.casters[0].model[0]);
    EXPECT_NEAR(glm::length(xAxis), 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(boxes.casters[0].model[2])), 6.0f, 1e-4f);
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
    list.gather(engine, &cam.viewProjection);
    const DrawList::Batch& b = list.batches().at({MeshKind::Box, 0});
    EXPECT_EQ(b.casters.size(), 1u);
    EXPECT_EQ(b.offscreenCasters.size(), 1u);
    EXPECT_EQ(b.opaque.size(), 1u);
    EXPECT_EQ(b.transparent.size(), 0u);
    list.gather(engine);  // no camera: everything
    EXPECT_EQ(list.instanceCount(), 6u);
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
