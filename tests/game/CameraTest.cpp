// The camera: follows the player at its offset from the first frame, never turns, switches states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/camera/CameraKeepFollowingState.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraStateFactory.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "platform/Engine.h"
#include "platform/TweenSystem.h"
#include "VecNear.h"

using namespace sp;
using namespace sp::game;
using sp::game::testing::vecNear;

namespace {

// A state that notes its calls.
class ProbeState : public CameraBaseState {
public:
    ProbeState(std::string name, std::vector<std::string>& log)
        : CameraBaseState(nullptr, nullptr, glm::vec3(0.0f)), name_(std::move(name)), log_(log) {}
    ~ProbeState() override { log_.push_back("drop " + name_); }
    void EnterState(ManagerBase* owner) override {
        log_.push_back("enter " + name_);
        owner_ = owner;
    }
    void UpdateState() override { log_.push_back("update " + name_); }
    void ExitState() override { log_.push_back("exit " + name_); }
    ManagerBase* owner_ = nullptr;

protected:
    std::string name_;
    std::vector<std::string>& log_;
};

// Switches the camera to a fresh probe from its own update, then goes on using its own members
// (freed memory if the switch dropped it at once).
class HandOverState : public ProbeState {
public:
    using ProbeState::ProbeState;
    void UpdateState() override {
        ProbeState::UpdateState();
        static_cast<CameraManager*>(owner_)->SetCameraState(std::make_shared<ProbeState>("next", log_));
        log_.push_back("still running " + name_);
    }
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = engine.createObject("GameManager")->addComponent<GameManager>();
        camObj = engine.createObject("Camera", nullptr, false);
        cam = camObj->addComponent<CameraManager>();
        cam->Offset = glm::vec3(0, 10, -8);
        // Looking down at the store, as the scene sets it.
        camObj->setRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
        startRotation = camObj->rotation();
    }

    void addPlayer(glm::vec3 at) {
        playerObj = engine.createObject("Player", nullptr, false);
        playerObj->addComponent<Player>();
        playerObj->setPosition(at);
        playerObj->setActive(true);
    }

    std::vector<std::string> log;  // before the engine: states dropped at teardown still write here
    Engine engine;
    GameManager* gm = nullptr;
    GameObject* camObj = nullptr;
    CameraManager* cam = nullptr;
    GameObject* playerObj = nullptr;
    glm::quat startRotation{1, 0, 0, 0};
};

TEST_F(CameraTest, FollowsThePlayerAtItsOffsetAndNeverTurns) {
    addPlayer(glm::vec3(3, 0, 5));
    camObj->setActive(true);
    engine.step();

    EXPECT_EQ(gm->CameraManager.get(), cam);
    auto* follow = dynamic_cast<CameraKeepFollowingState*>(cam->CurrentCameraState.get());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target().get(), playerObj);
    EXPECT_EQ(follow->camera().get(), camObj);
    EXPECT_TRUE(vecNear(camObj->position(), glm::vec3(3, 10, -3)));

    // The player walks and turns; the game state changes: the camera only keeps its distance.
    playerObj->setPosition(glm::vec3(4, 0, 5));
    playerObj->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    for (GameState s : {GameState::InGame, GameState::Pause, GameState::None}) gm->SetState(s);
    engine.step();
    EXPECT_TRUE(vecNear(camObj->position(), glm::vec3(4, 10, -3)));
    EXPECT_EQ(camObj->rotation(), startRotation);
    EXPECT_NE(dynamic_cast<CameraKeepFollowingState*>(cam->CurrentCameraState.get()), nullptr);

    // A tween that moves the player lands before the camera follows, in the same frame.
    engine.tweens().move(*playerObj, glm::vec3(6, 0, 5), 0.0f, false);
    engine.step();
    EXPECT_TRUE(vecNear(camObj->position(), glm::vec3(6, 10, -3)));

    // A player that is gone leaves the camera where it was.
    engine.destroy(playerObj);
    engine.step();
    engine.step();
    EXPECT_TRUE(vecNear(camObj->position(), glm::vec3(6, 10, -3)));
}

TEST_F(CameraTest, WithoutAPlayerTheCameraStaysWhereTheScenePutsIt) {
    camObj->setPosition(glm::vec3(1, 2, 3));
    camObj->setActive(true);
    engine.step();
    engine.step();
    EXPECT_EQ(gm->CameraManager.get(), cam);
    EXPECT_TRUE(vecNear(camObj->position(), glm::vec3(1, 2, 3)));
}

TEST_F(CameraTest, SetCameraStateExitsTheOldStateThenEntersTheNew) {
    camObj->setActive(true);
    cam->SetCameraState(std::make_unique<ProbeState>("a", log));
    auto b = std::make_unique<ProbeState>("b", log);
    ProbeState* rawB = b.get();
    cam->SetCameraState(std::move(b));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "drop a"}));
    EXPECT_EQ(rawB->owner_, cam);

    // Every frame runs the current state, in the late pass.
    log.clear();
    engine.step();  // the first frame replaces the probe with the follow state
    cam->SetCameraState(std::make_unique<ProbeState>("c", log));
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "drop b", "enter c", "update c"}));
}

TEST_F(CameraTest, AStateThatReplacesItselfFromItsUpdateLivesUntilTheUpdateReturns) {
    camObj->setActive(true);
    engine.step();  // the first frame's follow state
    cam->SetCameraState(std::make_shared<HandOverState>("a", log));
    log.clear();
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "exit a", "enter next", "still running a", "drop a"}));

    log.clear();
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"update next"}));
}

}  // namespace
