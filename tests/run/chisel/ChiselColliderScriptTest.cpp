/*
 * Drives the front of a chisel through physics frames and checks which contacts it reports. The
 * contact tests build the front, park obstacles about 50 units away and run a frame before moving
 * one into the trigger, so that the contact is a fresh entry. A handler on the front collects the
 * names of what it touched, and the assertions compare that list. The state manager is made,
 * changed, replaced or left out to show how the front depends on it.
 */
#include "run/chisel/ChiselColliderScript.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "run/flow/GameStateManager.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

// A chisel whose front is a trigger on a kinematic body, at the origin, and a static obstacle ahead of it.
class ChiselColliderScriptTest : public engine::testing::PhysicsFixture
{
protected:
    // OnGameStateChanged is static, so handlers left on it would outlive the test. It is cleared
    // before the base fixture takes the runtime down.
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        PhysicsFixture::TearDown();
    }

    GameStateManager& MakeStateManager(GameState state)
    {
        GameStateManager* manager =
            engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        manager->ChangeState(state);
        return *manager;
    }

    ChiselColliderScript& MakeFront(engine::Transform* parent = nullptr)
    {
        // The trigger collider is in place before the script is added, because the script looks
        // for a collider on its own object. The handler captures the fixture, so it must not fire
        // after the fixture is gone.
        engine::GameObject& front = engine::GameObject::Create("front", parent);
        front.AddComponent<engine::BoxCollider>()->SetTrigger(true);
        AddBody(front, true).SetUseGravity(false);
        ChiselColliderScript* script = front.AddComponent<ChiselColliderScript>();
        script->OnFrontCollision.Subscribe([this](engine::Collider& other)
                                           { touched.push_back(other.GetGameObject().GetName()); });
        return *script;
    }

    // An obstacle far ahead, moved into the front when the test is ready.
    engine::GameObject& MakeObstacle() { return MakeBox("wall", {0, 0, 50}); }
    static void MoveIntoTheFront(engine::GameObject& obstacle)
    {
        // Setting the position only places the obstacle; the overlap is found when physics next
        // steps, so a test has to run frames afterwards.
        obstacle.GetTransform().SetPosition({0, 0, 0.5f});
    }

    std::vector<std::string> touched; // names of the objects reported by OnFrontCollision
};

class FrontStateTest : public ChiselColliderScriptTest, public ::testing::WithParamInterface<GameState>
{
};

TEST_P(FrontStateTest, ReportsWhatEntersTheFrontOnlyDuringARun)
{
    MakeStateManager(GetParam());
    MakeFront();
    engine::GameObject& wall = MakeObstacle();
    RunFrames(1);
    MoveIntoTheFront(wall);
    RunFrames(3);
    // Comparing the whole list also checks that three frames of overlap give one report and not
    // three.
    if (GetParam() == GameState::PLAY)
        EXPECT_EQ(touched, (std::vector<std::string>{"wall"}));
    else
        EXPECT_TRUE(touched.empty());
}

INSTANTIATE_TEST_SUITE_P(States, FrontStateTest,
                         ::testing::Values(GameState::PLAY, GameState::FINISH, GameState::IDLE,
                                           GameState::START, GameState::WIN, GameState::LOSE, GameState::SHOP,
                                           GameState::SCRAPE_AGAIN),
                         [](const ::testing::TestParamInfo<GameState>& info)
                         { return std::string(GameStateName(info.param)); });

TEST_F(ChiselColliderScriptTest, ReadsTheStateAtTheMomentOfContact)
{
    GameStateManager& manager = MakeStateManager(GameState::IDLE);
    ChiselColliderScript& front = MakeFront();
    engine::GameObject& wall = MakeObstacle();
    RunFrames(1);
    // The front has already run a frame in IDLE, a state in which contacts are dropped. A state
    // remembered from that frame would lose the wall.
    manager.ChangeState(GameState::PLAY);
    MoveIntoTheFront(wall);
    RunFrames(2);
    EXPECT_EQ(touched, (std::vector<std::string>{"wall"}));
    EXPECT_EQ(front.HisCollider(), front.GetComponent<engine::BoxCollider>());
}

TEST_F(ChiselColliderScriptTest, WithoutAStateManagerNothingIsReportedAndOneErrorIsLogged)
{
    engine::LogCapture capture;
    MakeFront();
    engine::GameObject& wall = MakeObstacle();
    engine::GameObject& glass = MakeBox("glass", {3, 0, 50});
    RunFrames(1);
    MoveIntoTheFront(wall);
    RunFrames(2);
    // The glass makes a second, separate contact, so an error logged for each contact would be
    // counted twice.
    glass.GetTransform().SetPosition({0.2f, 0, -0.5f});
    RunFrames(2);
    EXPECT_TRUE(touched.empty());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no GameStateManager"), 1);
}

TEST_F(ChiselColliderScriptTest, FindsAStateManagerThatReplacedTheOneItStartedWith)
{
    GameStateManager& first = MakeStateManager(GameState::PLAY);
    MakeFront();
    engine::GameObject& wall = MakeObstacle();
    RunFrames(1);
    // The destruction is carried out by the next frame, so the first manager is gone before its
    // replacement is made. A front that kept only its first reference would find no state to read.
    engine::Runtime::Destroy(&first.GetGameObject());
    RunFrames(1);
    MakeStateManager(GameState::PLAY);
    MoveIntoTheFront(wall);
    RunFrames(2);
    EXPECT_EQ(touched, (std::vector<std::string>{"wall"}));
}

TEST_F(ChiselColliderScriptTest, AFrontWithoutAColliderLogsAnError)
{
    engine::LogCapture capture;
    MakeStateManager(GameState::PLAY);
    ChiselColliderScript* front =
        engine::GameObject::Create("bare front").AddComponent<ChiselColliderScript>();
    EXPECT_EQ(front->HisCollider(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "bare front"), 1);
}

TEST_F(ChiselColliderScriptTest, KeepsALevelWorldOrientationAfterTheUpdates)
{
    MakeStateManager(GameState::PLAY);
    engine::GameObject& chisel = engine::GameObject::Create("chisel");
    ChiselColliderScript& front = MakeFront(&chisel.GetTransform());
    for (const engine::Vector3& pose : {engine::Vector3{25, 40, 10}, engine::Vector3{-15, 300, 0}})
    {
        chisel.GetTransform().SetEulerAngles(pose);
        RunFrames(1);
        const engine::Quaternion rotation = front.GetTransform().GetRotation();
        // A quaternion and its negation describe the same rotation, so the dot product with the
        // identity may be 1 or -1. An absolute value near 1 means that nothing of the parent's
        // pose is left in the front.
        EXPECT_NEAR(std::abs(engine::Quaternion::Dot(rotation, engine::Quaternion::Identity())), 1.0f, 1e-5f);
    }
}

} // namespace
} // namespace run
