#include "course/pickups/CoinScript.h"
#include "course/pickups/KeyScript.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "tests/course/pickups/PickupsFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

using testing::PickupsFixture;

struct StateCase
{
    run::GameState state;
    int coins; // gained by touching a coin
    int keys;  // gained by touching a key
};

class PickupByStateTest : public PickupsFixture, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(PickupByStateTest, CoinsPayInPlayOnlyKeysInPlayOrFinishAndADoubleEntryPaysOnce)
{
    StartRun();
    CoinScript* coin = MakePickup("Coin", {0, 0, 5}).AddComponent<CoinScript>();
    KeyScript* key = MakePickup("Key", {0, 0, 8}).AddComponent<KeyScript>();
    engine::Collider& toucher = *MakePickup("Toucher", {20, 0, 0}).GetComponent<engine::Collider>();
    RunFrames(1);
    const int credits = game->Credits();
    const int keys = game->KeyCollected();
    states->ChangeState(GetParam().state);

    coin->OnTriggerEnter(toucher);
    coin->OnTriggerEnter(toucher);
    key->OnTriggerEnter(toucher);
    key->OnTriggerEnter(toucher);

    EXPECT_EQ(game->Credits() - credits, GetParam().coins);
    EXPECT_EQ(game->KeyCollected() - keys, GetParam().keys);
    EXPECT_EQ(coin->collected, GetParam().coins == 1);
}

INSTANTIATE_TEST_SUITE_P(States, PickupByStateTest,
                         ::testing::Values(StateCase{run::GameState::PLAY, 1, 1},
                                           StateCase{run::GameState::FINISH, 0, 1},
                                           StateCase{run::GameState::IDLE, 0, 0},
                                           StateCase{run::GameState::WIN, 0, 0}));

TEST_F(PickupsFixture, ACollectedCoinFliesUnderTheCameraToWhereItPutsTheCounterAnchor)
{
    StartRun();
    engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({2, 6, -8});
    cameraObject.GetTransform().SetEulerAngles({20, 0, 0});
    engine::Camera* camera = cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& target = engine::GameObject::Create(std::string(CoinScript::c_CoinsTargetName));
    target.GetTransform().SetPosition({960, 1800, 10});
    engine::GameObject& coinObject = MakePickup("Coin", {1, 0, 12});
    CoinScript* coin = coinObject.AddComponent<CoinScript>();
    RunFrames(1);
    ASSERT_EQ(coin->CoinsTarget.Get(), &target);

    coin->OnTriggerEnter(*coinObject.GetComponent<engine::Collider>());

    engine::Transform& transform = coinObject.GetTransform();
    EXPECT_EQ(transform.GetParent(), &cameraObject.GetTransform());
    EXPECT_NEAR((transform.GetPosition() - engine::Vector3{1, 0, 12}).Magnitude(), 0, 1e-4f)
        << "the flight starts from where the coin was";
    const foundation::MoveObjectComponent* move = coinObject.GetComponent<foundation::MoveObjectComponent>();
    ASSERT_NE(move, nullptr);
    const engine::Vector3 expected =
        cameraObject.GetTransform().InverseTransformPoint(camera->ScreenToWorldPoint({960, 1800, 10}));
    EXPECT_NEAR((move->Destination - expected).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(expected.z, 10, 1e-3f) << "the anchor's z is its distance in front of the camera";
}

} // namespace
} // namespace course
