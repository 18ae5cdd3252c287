/*
 * Covers what touching a coin or a key does: the payment allowed in each game state, the coin's
 * flight to the counter, the haptic, and the pull of coins towards the chisel. Pickups are touched
 * by calling OnTriggerEnter directly, so a test decides when and how often it happens. A frame is
 * run after the scripts are added, so they have started before the touch. The magnet cases instead
 * let a frame move the coin, and depend on a static hook and a loaded configuration that both have
 * to be set first.
 */
#include "course/pickups/CoinScript.h"
#include "course/pickups/KeyScript.h"
#include "course/pickups/WOFManagerLinks.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "run/roll/SpiralScrit.h"
#include "sdk/config/ABTestLoader.h"
#include "tests/course/pickups/PickupsFixture.h"

#include <gtest/gtest.h>

#include <string>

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

// Touches both pickups twice in the given state. Payments are measured as differences, so whatever
// the run started with does not matter.
TEST_P(PickupByStateTest, CoinsPayInPlayOnlyKeysInPlayOrFinishAndADoubleEntryPaysOnce)
{
    StartRun();
    CoinScript* coin = MakePickup("Coin", {0, 0, 5}).AddComponent<CoinScript>();
    KeyScript* key = MakePickup("Key", {0, 0, 8}).AddComponent<KeyScript>();
    // The toucher stands 20 units aside, so physics does not bring it into contact and the only
    // touches are the calls below.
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
    // The coin counts as collected only where it paid. In FINISH, IDLE and WIN a touch leaves it
    // uncollected.
    EXPECT_EQ(coin->collected, GetParam().coins == 1);
}

INSTANTIATE_TEST_SUITE_P(States, PickupByStateTest,
                         ::testing::Values(StateCase{run::GameState::PLAY, 1, 1},
                                           StateCase{run::GameState::FINISH, 0, 1},
                                           StateCase{run::GameState::IDLE, 0, 0},
                                           StateCase{run::GameState::WIN, 0, 0}));

// The camera is moved and tilted so that world space and camera space differ; with an untouched
// camera a mix-up between them would pass unseen.
TEST_F(PickupsFixture, ACollectedCoinFliesUnderTheCameraToWhereItPutsTheCounterAnchor)
{
    StartRun();
    engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({2, 6, -8});
    cameraObject.GetTransform().SetEulerAngles({20, 0, 0});
    engine::Camera* camera = cameraObject.AddComponent<engine::Camera>();
    // The coin looks its target up by this name, so the object has to exist before the frame in
    // which the coin starts.
    engine::GameObject& target = engine::GameObject::Create(std::string(CoinScript::c_CoinsTargetName));
    target.GetTransform().SetPosition({960, 1800, 10});
    engine::GameObject& coinObject = MakePickup("Coin", {1, 0, 12});
    CoinScript* coin = coinObject.AddComponent<CoinScript>();
    RunFrames(1);
    ASSERT_EQ(coin->CoinsTarget.Get(), &target);

    // The coin's own collider serves as the toucher, since collecting does not depend on who
    // touches.
    coin->OnTriggerEnter(*coinObject.GetComponent<engine::Collider>());

    engine::Transform& transform = coinObject.GetTransform();
    EXPECT_EQ(transform.GetParent(), &cameraObject.GetTransform());
    // No frame has run since the touch, so this checks that changing the parent to the camera kept
    // the world position.
    EXPECT_NEAR((transform.GetPosition() - engine::Vector3{1, 0, 12}).Magnitude(), 0, 1e-4f)
        << "the flight starts from where the coin was";
    const foundation::MoveObjectComponent* move = coinObject.GetComponent<foundation::MoveObjectComponent>();
    ASSERT_NE(move, nullptr);
    // The destination is local to the camera, the coin's new parent. The anchor's position is
    // therefore read as a screen point, turned into a world point and then brought into camera
    // space.
    const engine::Vector3 expected =
        cameraObject.GetTransform().InverseTransformPoint(camera->ScreenToWorldPoint({960, 1800, 10}));
    EXPECT_NEAR((move->Destination - expected).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(expected.z, 10, 1e-3f) << "the anchor's z is its distance in front of the camera";
}

struct HapticCase
{
    bool key; // a key, else a coin
    bool digging;
    int haptics; // light impacts played
};

class PickupHapticTest : public PickupsFixture, public ::testing::WithParamInterface<HapticCase>
{
};

TEST_P(PickupHapticTest, APickupTouchedWhileTheChiselDigsGivesNoHaptic)
{
    StartRun();
    RecordHaptics();
    run::ChiselScript& chisel = MakeLevelChisel();
    engine::GameObject& object = MakePickup("Pickup", {0, 0, 8});
    // KeyScript and CoinScript pointers do not convert to each other, so one branch is cast to the
    // listener base to give the conditional a common type.
    engine::CollisionListener* pickup =
        GetParam().key ? static_cast<engine::CollisionListener*>(object.AddComponent<KeyScript>())
                       : object.AddComponent<CoinScript>();
    RunFrames(1);
    // Set after the frame, so no update comes between these values and the touch. A spiral is
    // present in both cases, which leaves ChiselIsDown to decide whether the chisel digs.
    chisel.ChiselIsDown = GetParam().digging;
    chisel.CurrentSpiral = engine::GameObject::Create("Spiral").AddComponent<run::SpiralScrit>();
    ASSERT_EQ(chisel.IsDigging(), GetParam().digging);
    // Counting from here leaves out any impact played during the setup.
    const int before = LightHaptics();

    pickup->OnTriggerEnter(*engine::GameObject::Create("Toucher").AddComponent<engine::BoxCollider>());

    EXPECT_EQ(LightHaptics() - before, GetParam().haptics);
}

INSTANTIATE_TEST_SUITE_P(Pickups, PickupHapticTest,
                         ::testing::Values(HapticCase{false, false, 1}, HapticCase{false, true, 0},
                                           HapticCase{true, false, 1}, HapticCase{true, true, 0}),
                         [](const ::testing::TestParamInfo<HapticCase>& info)
                         {
                             return std::string(info.param.key ? "Key" : "Coin") +
                                    (info.param.digging ? "WhileDigging" : "NotDigging");
                         });

struct PlainMagnetCase
{
    const char* name;
    bool powerUp;           // the wheel's magnet power-up is active
    bool traditionalMagnet; // the configuration asks for the plain magnet
    float distance;         // from the chisel to the coin
    bool pulled;
};

class PlainMagnetTest : public PickupsFixture, public ::testing::WithParamInterface<PlainMagnetCase>
{
protected:
    // The power-up hook is static, so it is cleared to keep it from switching on the magnet in
    // later tests.
    void TearDown() override
    {
        WOFManagerLinks::HoopMagneticActive = nullptr;
        PickupsFixture::TearDown();
    }
};

// Builds the configuration first, then the chisel and the coin, and places the coin last so that
// exactly one frame of pull is measured.
TEST_P(PlainMagnetTest, CoinsSlideToANearChiselOnlyWithThePowerUpAndThePlainMagnet)
{
    StartRun();
    engine::GameObject& loaderObject = engine::GameObject::Create("ABTestLoader");
    loaderObject.SetActive(false);
    sdk::ABTestLoader* loader = loaderObject.AddComponent<sdk::ABTestLoader>();
    // Set while the loader is inactive, so the delay is in place before it wakes.
    loader->DefaultStartDelay = 1000;
    loaderObject.SetActive(true);
    RunFrames(1); // the loader reads its records once the SDK has started
    // Written after the frame in which the loader reads its records, so that reading does not
    // replace the value.
    loader->wheelConfig.TraditionalMagnet = GetParam().traditionalMagnet;
    WOFManagerLinks::HoopMagneticActive = [on = GetParam().powerUp] { return on; };
    run::ChiselScript& chisel = MakeLevelChisel();
    // The chisel is held still, as its travel would change the distance under test.
    chisel.StopMoving = true;
    // The parent exists to show the detachment: a pulled coin leaves it for the scene root, and
    // any other coin stays under it.
    engine::GameObject& element = engine::GameObject::Create("Element");
    engine::GameObject& coin = MakePickup("Coin", {0, 0, 100}); // out of reach until placed
    coin.GetTransform().SetParent(&element.GetTransform(), true);
    coin.AddComponent<CoinScript>();
    RunFrames(1);
    const engine::Vector3 start =
        chisel.GetTransform().GetPosition() + engine::Vector3{0, 0, GetParam().distance};
    coin.GetTransform().SetPosition(start);

    RunFrames(1);

    const float moved = (coin.GetTransform().GetPosition() - start).Magnitude();
    if (GetParam().pulled)
    {
        EXPECT_EQ(coin.GetTransform().GetParent(), nullptr) << "detached to the scene root";
        // One step moves it by clamp(0.02 x 5) = a tenth of the way.
        EXPECT_NEAR(moved, GetParam().distance * 0.1f, 1e-3f);
    }
    else
    {
        EXPECT_EQ(coin.GetTransform().GetParent(), &element.GetTransform());
        EXPECT_NEAR(moved, 0, 1e-5f);
    }
}

// At distance 7 the coin moves 7 x 0.1 = 0.7 in the frame, and at 7.1 not at all, so the reach
// ends between them. Each switch alone leaves the coin where it is.
INSTANTIATE_TEST_SUITE_P(Switches, PlainMagnetTest,
                         ::testing::Values(PlainMagnetCase{"PowerUpAndPlainMagnet", true, true, 7, true},
                                           PlainMagnetCase{"PowerUpOnly", true, false, 7, false},
                                           PlainMagnetCase{"PlainMagnetOnly", false, true, 7, false},
                                           PlainMagnetCase{"BeyondTheReach", true, true, 7.1f, false}),
                         [](const ::testing::TestParamInfo<PlainMagnetCase>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace course
