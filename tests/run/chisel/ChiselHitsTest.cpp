/*
 * Checks what follows when the chisel's front runs into something, and how the chisel breaks,
 * hides and comes back. The contest tests put the chisel on an element, report collisions through
 * the front and then wait for a physics step, because hits are collected first and settled
 * together there. A lost contest is absorbed by invincibility, a shield or a spare life, in that
 * order, and otherwise raises the loss signal, whose positions the fixture collects for
 * comparison. Other tests call break, show and revive directly and count frames of 1/64 s, looking
 * shortly before and shortly after a deadline.
 */
#include "run/chisel/ChiselScript.h"

#include "course/level/Objective.h"
#include "course/obstacles/Target.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "run/chisel/ChiselLivesManager.h"
#include "run/skins/Hand.h"
#include "run/skins/Skin.h"
#include "run/skins/SkinController.h"
#include "tests/run/chisel/DiggingFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace run
{
namespace
{

using testing::TestObstacle;

// A chisel on an element at z 5 that ends 30 further (the loss position 35), the outcome signals recorded.
class ChiselHitsTest : public testing::DiggingFixture
{
protected:
    // The run controller's `call` shows the broken chisel again 0.5 s later and makes it invincible for
    // `invincible` seconds.
    void ExpectShownAgainAndInvincible(void (GameScript::*call)(), double invincible)
    {
        MakeGame();
        MakeStartedChisel();
        chisel->BreakChisel(0, 0);
        Frames();
        ASSERT_FALSE(BladeColliderOn());
        GameScript* controller = GameScript::Instance();
        ASSERT_NE(controller, nullptr);
        (controller->*call)();
        EXPECT_NEAR(chisel->InvincibilityStopTime, engine::Time::GameTime() + invincible, 1e-3);
        // 31 frames of 1/64 s are 0.484 s and two more make 0.516 s, so the two checks enclose the
        // 0.5 s delay.
        Frames(31);
        EXPECT_TRUE(chisel->IsBroken());
        Frames(2);
        EXPECT_FALSE(chisel->IsBroken()) << "shown again after 0.5 s";
        EXPECT_TRUE(BladeColliderOn());
    }

    void SetUp() override
    {
        DiggingFixture::SetUp();
        // The signal outlives the test while the callback writes to this fixture, so the token is
        // kept for TearDown to take the callback out again.
        m_LoseToken = course::Objective::NotifyLose.Subscribe([this](float endZ) { losses.push_back(endZ); });
    }
    void TearDown() override
    {
        course::Objective::NotifyLose.Unsubscribe(m_LoseToken);
        DiggingFixture::TearDown();
    }

    // Builds the path before the chisel, so that the element is there when the chisel starts.
    // Obstacle() parents to hitElement, which stays null until this has run.
    void MakeHitChisel()
    {
        hitPath = &MakePath();
        hitElement = &AddElement(*hitPath, 5, -10, 30);
        MakeStartedChisel();
        ASSERT_TRUE(chisel->CurrentPathElement);
    }
    // Frames until one physics step has run (and the front's hits of the frame before are settled).
    static void StepPhysics()
    {
        // A frame need not contain a physics step. Fixed time changes with the steps alone, so a
        // hit reported before this call is settled when it returns.
        const double before = engine::Time::FixedTime();
        while (engine::Time::FixedTime() == before)
            Frames();
    }
    // The obstacles stand well aside of the track, so that the moving chisel never touches them itself; they
    // belong to the chisel's element.
    TestObstacle& Obstacle(float z, int resistance = 1)
    {
        // The parent decides the loss position: 5 + 30 = 35, whatever z the obstacle itself stands
        // at.
        return MakeObstacle({50, 0, z}, resistance, &hitElement->GetTransform());
    }
    // The spare lives with `count` spares of the chisel's skin, there after one frame.
    static ChiselLivesManager& MakeLives(int count)
    {
        // A spare is a copy of the current chisel's skin, so the chisel has to exist already;
        // without one nothing is added.
        ChiselLivesManager* lives =
            engine::GameObject::Create("ChiselLivesManager").AddComponent<ChiselLivesManager>();
        for (int i = 0; i < count; ++i)
            lives->AddLife(0);
        Frames();
        return *lives;
    }
    bool BladeColliderOn() const { return chisel->Chisel->GetComponent<engine::BoxCollider>()->IsEnabled(); }
    bool FrontColliderOn() const { return frontScript->HisCollider()->IsEnabled(); }

    std::vector<float> losses;
    course::PathScript* hitPath = nullptr;
    course::PathElementScript* hitElement = nullptr;

private:
    engine::EventToken m_LoseToken;
};

// One row of the outcome table: the state before the hit, then what has to hold once it is
// settled. Rows are filled by position, so moving a field here changes the meaning of the rows
// below.
struct OutcomeCase
{
    const char* name;
    // The chisel wins when its strength is at least the resistance: 20 against 10 and 2 against 2
    // break the obstacle, 0 against 2 loses.
    int strength, resistance;
    bool forced, invincible, shield;
    int lives;
    // Expected.
    bool obstacleBroken, lostContest, chiselBroken, shieldUsed, lifeUsed, loss;
};

// GoogleTest prints a parameter with this operator, so a failing case shows the row's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const OutcomeCase& c)
{
    return out << c.name;
}

class HitOutcomeTest : public ChiselHitsTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

// Gives the chisel the protections the row names, lets the front hit one obstacle and reads the
// whole result after one physics step. A later protection must stay untouched when an earlier one
// has covered the hit: the "invincible" row offers a shield and a life and expects neither to be
// used.
TEST_P(HitOutcomeTest, TheFrontHitSettlesTheContestInOrder)
{
    const OutcomeCase& c = GetParam();
    int shieldUsed = 0;
    // The shield is good for one hit: it reports active until UseShield has been called once.
    ChiselScript::Links.ShieldActivated = [&] { return c.shield && shieldUsed == 0; };
    ChiselScript::Links.UseShield = [&] { ++shieldUsed; };
    MakeHitChisel();
    const ChiselLivesManager& lives = MakeLives(c.lives);
    ASSERT_EQ(lives.LivesCount(), c.lives);
    chisel->SetStrength(c.strength);
    if (c.invincible)
        chisel->StartInvincibility(10);
    chisel->SetSpeed(15);
    Press();
    Frames();
    ASSERT_TRUE(chisel->ChiselIsDown);
    TestObstacle& obstacle = Obstacle(10, c.resistance);
    obstacle.forced = c.forced;

    Hit(obstacle);
    StepPhysics();

    EXPECT_EQ(obstacle.breaks, c.obstacleBroken ? 1 : 0);
    EXPECT_EQ(Haptics(kWarning), c.lostContest ? 1 : 0);
    EXPECT_EQ(chisel->ChiselIsDown, !c.lostContest) << "a lost contest lifts the chisel";
    EXPECT_NEAR(chisel->GetSpeed(), c.lostContest ? 14 : 15, 0.1f);
    // Read before another frame runs. A spent life shows the chisel again a frame later, so the
    // "spare life" row still finds it broken here.
    EXPECT_EQ(chisel->IsBroken(), c.chiselBroken);
    EXPECT_EQ(shieldUsed, c.shieldUsed ? 1 : 0);
    EXPECT_EQ(c.lives - lives.LivesCount(), c.lifeUsed ? 1 : 0);
    EXPECT_EQ(losses, c.loss ? std::vector<float>{35} : std::vector<float>{});
}

// "Broken" and "lost" are separate results. Under invincibility or a shield the chisel loses the
// contest and yet the obstacle breaks, while paying with a life or with the run leaves the
// obstacle standing.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HitOutcomeTest,
    ::testing::Values(
        // name, strength, resistance, forced, invincible, shield, lives: broken, lost, chisel, shield, life,
        // loss
        OutcomeCase{"strong enough", 20, 10, false, false, false, 0, true, false, false, false, false, false},
        OutcomeCase{"a tie breaks", 2, 2, false, false, false, 0, true, false, false, false, false, false},
        OutcomeCase{"forced", 0, 100, true, false, false, 0, true, false, false, false, false, false},
        OutcomeCase{"invincible", 0, 2, false, true, true, 1, true, true, false, false, false, false},
        OutcomeCase{"shield", 0, 2, false, false, true, 1, true, true, false, true, false, false},
        OutcomeCase{"spare life", 0, 2, false, false, false, 2, false, true, true, false, true, false},
        OutcomeCase{"lost", 0, 2, false, false, false, 0, false, true, true, false, false, true}));

TEST_F(ChiselHitsTest, WhatIsNoObstacleIsNotContested)
{
    MakeHitChisel();
    engine::GameObject& wall = engine::GameObject::Create("Scenery");
    wall.GetTransform().SetPosition({50, 0, 10});
    frontScript->OnFrontCollision.Raise(*wall.AddComponent<engine::BoxCollider>());
    SpiralScrit& roll = HoldSpiral(3);
    roll.GetTransform().SetParent(nullptr, true);
    chisel->CurrentSpiral = {};
    frontScript->OnFrontCollision.Raise(*roll.SpiralMC());
    StepPhysics();
    EXPECT_FALSE(chisel->IsBroken());
    EXPECT_EQ(Haptics(kWarning), 0);
    EXPECT_TRUE(losses.empty());
}

// A pane the roll ahead of the blade shatters in the step the front touches it switches its trigger off: the
// front does not contest what is no longer there.
TEST_F(ChiselHitsTest, AnObstacleBrokenInTheSameStepIsNotContested)
{
    MakeHitChisel();
    TestObstacle& obstacle = Obstacle(10, 2);
    Hit(obstacle);
    // The hit has been reported already. Switching the collider off before the step shows that its
    // state at settling time counts, not its state at the report.
    obstacle.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    StepPhysics();
    EXPECT_EQ(obstacle.breaks, 0);
    EXPECT_FALSE(chisel->IsBroken());
    EXPECT_EQ(Haptics(kWarning), 0);
    EXPECT_TRUE(losses.empty());
}

// A breakable that is no path object (a target) and a path object that is not breakable (a coin's base)
// are not contested, however weak the chisel.
TEST_F(ChiselHitsTest, OnlyBreakablePathObjectsAreContested)
{
    MakeHitChisel();
    engine::GameObject& targetObject = engine::GameObject::Create("Target", &hitElement->GetTransform());
    targetObject.GetTransform().SetPosition({50, 0, 10});
    engine::BoxCollider* targetCollider = targetObject.AddComponent<engine::BoxCollider>();
    course::Target* target = targetObject.AddComponent<course::Target>();
    // More than the chisel's strength here, so a contest would be lost and show up as a broken
    // chisel and a recorded loss.
    target->SetResistance(5);
    engine::GameObject& plain = engine::GameObject::Create("Plain", &hitElement->GetTransform());
    plain.GetTransform().SetPosition({50, 0, 11});
    engine::BoxCollider* plainCollider = plain.AddComponent<engine::BoxCollider>();
    plain.AddComponent<course::PathObjectScript>();

    frontScript->OnFrontCollision.Raise(*targetCollider);
    frontScript->OnFrontCollision.Raise(*plainCollider);
    StepPhysics();
    EXPECT_FALSE(target->Broken);
    EXPECT_FALSE(chisel->IsBroken());
    EXPECT_EQ(Haptics(kWarning), 0);
    EXPECT_TRUE(losses.empty());
}

// The loss carries the end of the element that holds the obstacle, not of the element under the blade.
TEST_F(ChiselHitsTest, TheLossEndsAtTheObstaclesElement)
{
    MakeHitChisel();
    course::PathElementScript& further = AddElement(*hitPath, 100, -10, 20);
    struct EndCase
    {
        const char* name;
        engine::Transform* element;
        float loss;
    };
    for (const EndCase& c : {EndCase{"the chisel's element", &hitElement->GetTransform(), 35},
                             EndCase{"a further element", &further.GetTransform(), 120},
                             EndCase{"outside any element", nullptr, 0}})
    {
        losses.clear();
        // The round before broke the chisel, and a broken one ignores hits, so it is shown again
        // first; in the first round this changes nothing.
        chisel->ShowChisel(0);
        Frames(2);
        ASSERT_FALSE(chisel->IsBroken()) << c.name;
        Hit(MakeObstacle({50, 0, 10}, 2, c.element));
        StepPhysics();
        EXPECT_EQ(losses, std::vector<float>{c.loss}) << c.name;
    }
}

// Each hit alone would be lost. The first one settled costs one life of 5, or records one loss,
// and the second then finds the chisel already broken.
TEST_F(ChiselHitsTest, TwoHitsInOneStepLoseOnce)
{
    MakeHitChisel();
    ChiselLivesManager& lives = MakeLives(5);
    Hit(Obstacle(10, 2));
    Hit(Obstacle(11, 2));
    StepPhysics();
    EXPECT_EQ(lives.LivesCount(), 4);
    EXPECT_TRUE(chisel->InvincibilityON()) << "a spent life protects for 2 s";

    // The second half runs without protection. The remaining lives, the invincibility from the
    // spent life and the broken state are all cleared, since one left over would keep the next
    // hits from recording a loss.
    engine::Runtime::Destroy(&lives.GetGameObject());
    chisel->StopInvincibility();
    chisel->ShowChisel(0);
    Frames();
    ASSERT_FALSE(chisel->IsBroken());
    Hit(Obstacle(10, 2));
    Hit(Obstacle(11, 2));
    StepPhysics();
    EXPECT_EQ(losses.size(), 1u);
    // Hits arriving while the chisel is broken are ignored too.
    Hit(Obstacle(12, 2));
    StepPhysics();
    EXPECT_EQ(losses.size(), 1u);
}

// Hits of one step are settled by distance, not in the order reported. In that order, far with its
// resistance of 0 would break first.
TEST_F(ChiselHitsTest, TheNearestHitIsContestedFirst)
{
    MakeHitChisel();
    TestObstacle& far = Obstacle(20, 0); // gives way, but listed first
    TestObstacle& near = Obstacle(8, 2); // wins the contest
    Hit(far);
    Hit(near);
    StepPhysics();
    EXPECT_EQ(losses.size(), 1u);
    EXPECT_EQ(far.breaks, 0) << "the broken chisel contests nothing further";
    EXPECT_EQ(near.breaks, 0);
}

TEST_F(ChiselHitsTest, ObstaclesRunIntoTogetherCostOneLossSettledInTheirStep)
{
    MakeHitChisel();
    // Two loose bodies whose near faces line up at z 3: the front enters both in the same step.
    const auto block = [this](float centreZ, float depth, int resistance) -> TestObstacle&
    {
        TestObstacle& obstacle = MakeObstacle({0, 0.5f, centreZ}, resistance, &hitElement->GetTransform());
        obstacle.GetComponent<engine::BoxCollider>()->SetSize({1, 1, depth});
        obstacle.GetGameObject().AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return obstacle;
    };
    TestObstacle& deep = block(4.4f, 2.8f, 0);
    TestObstacle& near = block(3.5f, 1, 2);
    for (int i = 0; i < 64 && losses.empty(); ++i)
    {
        // Taken before the frame. Fixed time must have moved on in the frame that records the
        // loss, which would fail if settling were put off to a frame without a step.
        const double stepped = engine::Time::FixedTime();
        Frames();
        if (!losses.empty())
        {
            EXPECT_NE(engine::Time::FixedTime(), stepped) << "settled in the frame's physics step";
        }
    }
    EXPECT_EQ(losses, std::vector<float>{35});
    EXPECT_EQ(deep.breaks, 0);
    EXPECT_EQ(near.breaks, 0);
}

TEST_F(ChiselHitsTest, AnInvincibilityWindowKeepsTheLaterEnd)
{
    MakeStartedChisel();
    struct WindowCase
    {
        float first, second, end;
    };
    for (const WindowCase& c : {WindowCase{3, 1, 3}, WindowCase{1, 3, 3}, WindowCase{0, 2, 2}})
    {
        // Game time stands still between the rounds, so the window has to be cleared: the now + 3
        // of an earlier round would outlast the now + 2 expected in the third.
        chisel->StopInvincibility();
        EXPECT_FALSE(chisel->InvincibilityON());
        const float now = static_cast<float>(engine::Time::GameTime());
        chisel->StartInvincibility(c.first);
        chisel->StartInvincibility(c.second);
        EXPECT_FLOAT_EQ(chisel->InvincibilityStopTime, now + c.end) << c.first << " then " << c.second;
    }
    chisel->StopInvincibility();
    chisel->StartInvincibility(0.5f);
    Frames(31);
    EXPECT_TRUE(chisel->InvincibilityON());
    Frames(2);
    EXPECT_FALSE(chisel->InvincibilityON());
}

// Follows one break through its stages. The call itself lets go of the roll, the skin and the hand
// and resets the pose; the colliders go off a frame later, and ShowChisel brings them back.
TEST_F(ChiselHitsTest, BreakingReleasesAtOnceAndHidesAFrameLater)
{
    withSkinController = true;
    MakeStartedChisel();
    SkinController& skins = *chisel->m_SkinController;
    Skin* skin = skins.ActiveSkin();
    ASSERT_NE(skin, nullptr);
    Hand* hand = engine::TemplateRef("skins/Hand.json").Instantiate(&Blade())->GetComponent<Hand>();
    skins.SetHand(hand);
    SpiralScrit& roll = HoldSpiral(3);
    Blade().SetLocalPosition({0.3f, -0.2f, 0});

    chisel->BreakChisel(0, 0);
    EXPECT_FALSE(chisel->CurrentSpiral) << "released in the same call";
    EXPECT_FALSE(roll.SpiralRB()->IsKinematic());
    EXPECT_EQ(skin->GetTransform().GetLocalScale(), engine::Vector3::Zero()) << "the skin broke";
    EXPECT_EQ(hand->GetTransform().GetParent(), nullptr) << "the hand went ragdoll";
    EXPECT_EQ(skins.GetHand(), nullptr);
    EXPECT_FLOAT_EQ(Blade().GetLocalPosition().y, kDefaultHeight) << "the pose is reset";
    EXPECT_TRUE(chisel->IsBroken());
    EXPECT_TRUE(BladeColliderOn());
    EXPECT_TRUE(FrontColliderOn());

    Frames();
    EXPECT_FALSE(BladeColliderOn());
    EXPECT_FALSE(FrontColliderOn());
    Frames(2);
    EXPECT_EQ(chisel->SkinContainer->GetTransform().GetLocalScale(), engine::Vector3::Zero());

    // 0.25 s is 16 frames: still hidden after 15, shown after 17.
    chisel->ShowChisel(0.25f);
    Frames(15);
    EXPECT_TRUE(chisel->IsBroken());
    EXPECT_FALSE(BladeColliderOn());
    Frames(2);
    EXPECT_FALSE(chisel->IsBroken());
    EXPECT_TRUE(BladeColliderOn());
    EXPECT_TRUE(FrontColliderOn());
    Frames(64);
    EXPECT_NEAR(chisel->SkinContainer->GetTransform().GetLocalScale().x, 1, 1e-3);
}

TEST_F(ChiselHitsTest, BreakingWithoutASkinControllerStillHides)
{
    MakeStartedChisel();
    chisel->BreakChisel(0, 10);
    Frames(2);
    EXPECT_FALSE(BladeColliderOn());
    EXPECT_EQ(chisel->SkinContainer->GetTransform().GetLocalScale(), engine::Vector3::Zero());
}

// The delay holds back the release of the roll as well: 15 frames are 0.234 s, 17 are 0.266 s.
TEST_F(ChiselHitsTest, ADelayedBreakWaitsWithTheRollStillHeld)
{
    AddSection(AddElement(MakePath(), 0, -10, 100), 0, 0, 48);
    MakeStartedChisel();
    HoldSpiral(3);
    chisel->BreakChisel(0.25f, 10);
    Frames(15);
    EXPECT_TRUE(chisel->CurrentSpiral);
    Frames(2);
    EXPECT_FALSE(chisel->CurrentSpiral);
}

TEST_F(ChiselHitsTest, ReviveResumesOneUnitPastThePositionWithAFreshSkin)
{
    withSkinController = true;
    MakeStartedChisel();
    engine::Handle<Skin> broken = chisel->m_SkinController->ActiveSkin();
    // Far past the revive position, so 35 + 1 = 36 shows that the chisel is taken back there
    // instead of resuming from 80.
    chisel->GetTransform().SetPosition({0, 0, 80});
    chisel->Stop();
    chisel->BreakChisel(0, 0);
    chisel->Revive(35);
    EXPECT_FLOAT_EQ(chisel->GetTransform().GetPosition().z, 36);
    EXPECT_FALSE(chisel->StopMoving);
    EXPECT_FALSE(chisel->IsBroken());
    Skin* fresh = chisel->m_SkinController->ActiveSkin();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, broken.Get());
    EXPECT_EQ(fresh->GetTransform().GetParent(), &chisel->SkinContainer->GetTransform());
    EXPECT_EQ(fresh->GetTransform().GetLocalScale(), engine::Vector3::One());
    Frames();
    EXPECT_FALSE(broken) << "the broken skin is replaced, not kept hidden";
}

TEST_F(ChiselHitsTest, TheMainMenuShowsTheChiselAndMakesItInvincibleForASecond)
{
    ExpectShownAgainAndInvincible(&GameScript::MainMenu, 1);
}

TEST_F(ChiselHitsTest, TheReviveShowsTheChiselAndMakesItInvincibleForThreeSeconds)
{
    ExpectShownAgainAndInvincible(&GameScript::Revive, 3);
}

TEST_F(ChiselHitsTest, SpeedEffectsNeedTheirTemplatesAndFadeInPlace)
{
    MakeStartedChisel();
    chisel->StartSpeedWave();
    chisel->StartSpeedTrails();
    EXPECT_FALSE(chisel->CurrentSpeedWave);
    EXPECT_FALSE(chisel->CurrentSpeedTrails);

    chisel->SpeedWaveRef = engine::TemplateRef(kWavePath);
    chisel->SpeedTrailsRef = engine::TemplateRef(kWavePath);
    chisel->StartSpeedWave();
    chisel->StartSpeedTrails();
    ASSERT_TRUE(chisel->CurrentSpeedWave);
    ASSERT_TRUE(chisel->CurrentSpeedTrails);
    EXPECT_EQ(chisel->CurrentSpeedWave->GetTransform().GetParent(), &chisel->GetTransform());
    EXPECT_EQ(chisel->CurrentSpeedTrails->GetTransform().GetParent(), &Blade());
    const engine::Handle<engine::GameObject> wave = chisel->CurrentSpeedWave;
    chisel->StartSpeedWave();
    EXPECT_EQ(chisel->CurrentSpeedWave, wave) << "one wave at a time";

    // Copied before stopping, which clears the chisel's own handles while the effects themselves
    // live on for a while.
    const engine::Handle<engine::GameObject> trails = chisel->CurrentSpeedTrails;
    chisel->StopSpeedWave();
    chisel->StopSpeedTrails();
    EXPECT_FALSE(chisel->CurrentSpeedWave);
    EXPECT_FALSE(chisel->CurrentSpeedTrails);
    EXPECT_EQ(trails->GetTransform().GetParent(), nullptr) << "the trails stay where they are";
    // The cast drops part frames: 121 frames are 1.89 s and 12 more make 2.08 s, so both effects
    // have to end in between.
    Frames(static_cast<int>(1.9 / kFrame));
    EXPECT_TRUE(wave && trails);
    Frames(static_cast<int>(0.2 / kFrame));
    EXPECT_FALSE(wave || trails);
}

// Either of two things counts as floor: a collider on one of the mask's layers within reach below,
// or a section under the chisel.
TEST_F(ChiselHitsTest, OnTheFloorOverALogOrAboveSomethingWithinTenUnits)
{
    MakeStartedChisel();
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.GetTransform().SetPosition({100, 0, 0});
    ground.SetLayer(3);
    ground.AddComponent<engine::BoxCollider>();
    Frames();
    const uint32_t groundMask = 1u << 3;
    struct FloorCase
    {
        float height;
        int mask;
        bool onFloor;
    };
    // Height 5 is in reach and 12 is not. The third case is in reach too, but its mask leaves out
    // layer 3.
    for (const FloorCase& c : {FloorCase{5, int(groundMask), true}, FloorCase{12, int(groundMask), false},
                               FloorCase{5, 1 << 4, false}})
        EXPECT_EQ(chisel->IsOnFloor({100, c.height, 0}, c.mask), c.onFloor) << c.height << " " << c.mask;

    AddSection(AddElement(MakePath(), 0, -10, 100), 0, -5, 48);
    Frames();
    ASSERT_TRUE(chisel->CurrentSection);
    // Height 50 and an empty mask rule the ground out, so the answer can come from the current
    // section alone.
    EXPECT_TRUE(chisel->IsOnFloor({100, 50, 0}, 0));
}

} // namespace
} // namespace run
