#include "course/pickups/BasketBallHoop.h"
#include "course/pickups/BonusPlateScript.h"
#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "run/roll/SpiralScrit.h"
#include "tests/course/pickups/PickupsFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

class BonusObjectsTest : public testing::PickupsFixture
{
protected:
    void TearDown() override
    {
        WOFManagerLinks::HoopMagneticActive = nullptr;
        PickupsFixture::TearDown();
    }
    static engine::GameObject& MakeRoll(const engine::Vector3& position)
    {
        engine::GameObject& roll = MakePickup("Spiral", position);
        roll.GetComponent<engine::Rigidbody>()->SetKinematic(false);
        roll.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        roll.GetComponent<engine::Collider>()->SetTrigger(false);
        roll.AddComponent<run::SpiralScrit>();
        return roll;
    }
    static BasketBallHoop& MakeHoop(int coins)
    {
        engine::GameObject& hoop = engine::GameObject::Create("Hoop");
        BasketBallHoop* script = hoop.AddComponent<BasketBallHoop>();
        script->CoinsInside = coins;
        script->spiralLayers = engine::kAllLayers;
        return *script;
    }
};

TEST_F(BonusObjectsTest, TwoRollsThroughAHoopPayItsCoinsOnceAndOtherObjectsNothing)
{
    StartRun();
    BasketBallHoop& hoop = MakeHoop(30);
    engine::Collider& plain = *MakePickup("Crate", {0, 0, 3}).GetComponent<engine::Collider>();
    engine::Collider& first = *MakeRoll({0, 0, 6}).GetComponent<engine::Collider>();
    engine::Collider& second = *MakeRoll({0, 0, 9}).GetComponent<engine::Collider>();
    const int credits = game->Credits();

    hoop.OnTriggerEnter(plain);
    EXPECT_FALSE(hoop.AnimationRuning);
    hoop.OnTriggerEnter(first);
    hoop.OnTriggerEnter(second);
    EXPECT_TRUE(hoop.AnimationRuning);
    EXPECT_EQ(game->Credits() - credits, 30);
    hoop.StopAllAnimations();
    hoop.OnTriggerEnter(second);
    EXPECT_EQ(game->Credits() - credits, 30) << "a hoop pays once";
}

TEST_F(BonusObjectsTest, WithTheMagnetPowerUpRollsNearAHoopArePulledAndBodilessHitsSkipped)
{
    StartRun();
    BasketBallHoop& hoop = MakeHoop(1);
    engine::GameObject& roll = MakeRoll({3, 0, 0});
    engine::GameObject& wall = engine::GameObject::Create("Wall"); // a collider without a body
    wall.GetTransform().SetPosition({-2, 0, 0});
    wall.AddComponent<engine::BoxCollider>();
    engine::GameObject& far = MakeRoll({0, 0, 9});
    RunFrames(5);
    EXPECT_EQ(roll.GetComponent<engine::Rigidbody>()->GetVelocity(), engine::Vector3::Zero())
        << "no pull without the power-up";

    WOFManagerLinks::HoopMagneticActive = [] { return true; };
    RunFrames(5);
    EXPECT_LT(roll.GetComponent<engine::Rigidbody>()->GetVelocity().x, -0.1f) << "pulled towards the hoop";
    EXPECT_EQ(far.GetComponent<engine::Rigidbody>()->GetVelocity(), engine::Vector3::Zero());

    hoop.StartAllAnimations();
    const engine::Vector3 scored = roll.GetComponent<engine::Rigidbody>()->GetVelocity();
    RunFrames(5);
    EXPECT_EQ(roll.GetComponent<engine::Rigidbody>()->GetVelocity(), scored) << "no pull once scored";
}

// Plates in the "BonusPlate" cohort, their interval drawn in [10, 10].
class BonusPlateTest : public BonusObjectsTest
{
protected:
    static engine::GameObject& MakePlate()
    {
        engine::GameObject& plate = engine::GameObject::Create("Plate");
        plate.SetActive(false);
        BonusPlateScript* script = plate.AddComponent<BonusPlateScript>();
        script->MinTimeBetweenCalls = 10;
        script->MaxTimeBetweenCalls = 10;
        plate.SetActive(true);
        return plate;
    }
    static bool Stays(engine::GameObject& plate)
    {
        const engine::Handle<engine::GameObject> handle = &plate;
        RunFrames(1);
        return handle.Get() != nullptr;
    }
};

TEST_F(BonusPlateTest, OutsideTheCohortNoPlateStays)
{
    StartRun();
    RunFrames(600);
    EXPECT_FALSE(Stays(MakePlate()));
}

TEST_F(BonusPlateTest, OnePlateStaysPerIntervalAcrossAllPlates)
{
    StartRun("BonusPlate");
    EXPECT_FALSE(Stays(MakePlate())) << "the first interval starts at game time 0";
    RunFrames(500);
    EXPECT_TRUE(Stays(MakePlate()));
    EXPECT_FALSE(Stays(MakePlate())) << "met before the interval since the last kept plate";
    RunFrames(480);
    EXPECT_FALSE(Stays(MakePlate()));
    RunFrames(30);
    EXPECT_TRUE(Stays(MakePlate()));
}

TEST_F(BonusPlateTest, SetPartsLaysTheThreeZonesAlongThePlate)
{
    StartRun("BonusPlate");
    RunFrames(500);
    engine::GameObject& plate = MakePlate();
    BonusPlateScript* script = plate.GetComponent<BonusPlateScript>();
    script->Width = 2;
    script->Lenght = 10;
    script->Thickness = 0.2f;
    script->CenterOcupation = 0.4f;
    engine::MeshRenderer* zones[3];
    for (engine::MeshRenderer*& zone : zones)
        zone = engine::GameObject::Create("Zone", &plate.GetTransform()).AddComponent<engine::MeshRenderer>();
    script->StartMR = zones[0];
    script->CenterMR = zones[1];
    script->EndMR = zones[2];

    script->SetParts();

    const struct
    {
        engine::Vector3 scale, position;
    } expected[] = {
        {{2, 0.2f, 3}, {0, 0.1f, -3.5f}}, {{2, 0.2f, 4}, {0, 0.1f, 0}}, {{2, 0.2f, 3}, {0, 0.1f, 3.5f}}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(zones[i]->GetTransform().GetLocalScale(), expected[i].scale) << i;
        EXPECT_EQ(zones[i]->GetTransform().GetLocalPosition(), expected[i].position) << i;
    }
}

} // namespace
} // namespace course
