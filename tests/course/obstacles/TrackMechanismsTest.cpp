/*
 * Tests a button that opens a gate, an area that redirects bodies, a side push for rolls, and a
 * pendulum. The first three are driven by calling OnTriggerEnter directly with colliders made
 * here, so no real contact has to be staged. The pendulum tests instead run frames and read the
 * velocity of its weight. Entries are repeated throughout, since the button, the area and the side
 * push each act once.
 */
#include "course/obstacles/ButtonDoorScript.h"
#include "course/obstacles/ForceAreaEffector.h"
#include "course/obstacles/GateScript.h"
#include "course/obstacles/MoveSpiralOutOfTheWay.h"
#include "course/obstacles/Pendulum.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "run/behaviours/ConstantAcceleration.h"
#include "tests/course/obstacles/ObstacleMechanicsFixture.h"

#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

class TrackMechanismsTest : public ObstacleMechanicsFixture
{
protected:
    // A free body without gravity moving at `velocity`, with a collider to enter triggers with.
    static engine::BoxCollider& MakeBody(const engine::Vector3& velocity, const engine::Vector3& spin = {})
    {
        // The rigidbody sits on the collider's own object, so a test that keeps only the returned
        // collider still reaches the body through GetAttachedRigidbody.
        engine::GameObject& object = engine::GameObject::Create("Body");
        engine::Rigidbody* body = object.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(spin);
        return *object.AddComponent<engine::BoxCollider>();
    }
    static engine::Rigidbody& MakeDoor()
    {
        engine::Rigidbody& door = Make<engine::Rigidbody>("Door");
        // Starts kinematic, so the button test can see the gate release it.
        door.SetKinematic(true);
        door.SetUseGravity(false);
        return door;
    }
};

TEST_F(TrackMechanismsTest, TheButtonSinksAndOpensItsGateOnlyAtTheFirstPush)
{
    GateScript& gate = Make<GateScript>("Gate");
    gate.Door1 = &MakeDoor();
    gate.Door2 = &MakeDoor();
    engine::GameObject& base = engine::GameObject::Create("Base");
    base.GetTransform().SetPosition({0, 2, 5});
    // A child of the base, so it starts at the base's world height of 2, from which the sinking
    // below is measured.
    ButtonDoorScript& button = Make<ButtonDoorScript>("Button", &base.GetTransform());
    button.Gate = &gate;
    engine::Templates::ResetForTests();
    // The asset key must match the path given to ExplosionRef, and the template's name decides the
    // name searched for below, "Sparks(Clone)".
    engine::AssetSource::InstallMemory(
        {{"templates/tests/Sparks.json",
          R"({"kind": "template", "name": "Sparks", "root": {"name": "Sparks"}})"}});
    button.ExplosionRef = engine::TemplateRef("templates/tests/Sparks.json");

    button.OnTriggerEnter(MakeBody({}));
    EXPECT_TRUE(button.IsPushed());
    for (engine::Rigidbody* door : {gate.Door1.Get(), gate.Door2.Get()})
    {
        EXPECT_FALSE(door->IsKinematic());
        EXPECT_EQ(door->GetInterpolation(), engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(door->GetVelocity(), engine::Vector3(0, 0, 10));
    }
    // Pushes again by both routes, the direct call and another body entering; neither may launch
    // the doors or make an effect a second time.
    button.PushButton();
    button.OnTriggerEnter(MakeBody({}));
    EXPECT_EQ(gate.Door1->GetVelocity(), engine::Vector3(0, 0, 10)) << "pushed once";
    const auto objects = [] { return engine::Runtime::FindObjectsOfType<engine::Transform>().size(); };
    // Counted while the effect exists and after the last body was made, so the effect's removal is
    // the one change expected. Two effects would lower the count by 2.
    const std::size_t withEffect = objects();
    const engine::GameObject* sparks = engine::GameObject::Find("Sparks(Clone)");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->GetTransform().GetPosition(), button.GetTransform().GetPosition());
    RunFrames(100);
    // One push ends at 1.25; a second sinking would carry the button lower.
    EXPECT_NEAR(button.GetTransform().GetPosition().y, 2 - 0.75f, 1e-3f) << "sunk once";
    EXPECT_EQ(engine::GameObject::Find("Sparks(Clone)"), nullptr) << "the effect goes after 2 s";
    EXPECT_EQ(objects(), withEffect - 1) << "one effect, made at the first push only";
    // Leaves an empty asset set behind, so the template does not carry over into later tests.
    engine::AssetSource::InstallMemory({});
}

TEST_F(TrackMechanismsTest, TheForceAreaReAimsEachBodyOnceKeepingItsSpeed)
{
    ForceAreaEffector& area = Make<ForceAreaEffector>("ForceArea");
    engine::BoxCollider& collider = MakeBody({0, 0, 10}, {0, 2, 0});
    engine::Rigidbody& body = *collider.GetAttachedRigidbody();
    area.OnTriggerEnter(collider);
    const engine::Quaternion aim = engine::Quaternion::LookRotation({-0.15f, 0, 1});
    // The z speed of 10 scales the aim (-0.15, 0, 1) to x -1.5 and z 10, and the upward part is
    // 0.3 × 10 = 3. The body entering at 20 further down gives -3, 6 and 20 by the same rule.
    EXPECT_EQ(body.GetVelocity(), engine::Vector3(-1.5f, 3, 10));
    EXPECT_LT(engine::Quaternion::Angle(body.GetRotation(), aim), 0.01f);
    const engine::Vector3 spin = aim * engine::Vector3::Right() * 1.2f;
    EXPECT_EQ(body.GetAngularVelocity(), spin);

    // A new velocity makes a repeat visible: re-aiming it would give (-0.6, 1.2, 4) instead of
    // leaving it alone.
    body.SetVelocity({0, 0, 4});
    area.OnTriggerEnter(collider);
    EXPECT_EQ(body.GetVelocity(), engine::Vector3(0, 0, 4)) << "once per body";

    // The frame after Destroy means the area meets the next body with the first one gone. One
    // entry at the end is then the new body's alone.
    engine::Runtime::Destroy(&body.GetGameObject());
    RunFrames(1);
    engine::BoxCollider& next = MakeBody({0, 0, 20});
    area.OnTriggerEnter(next);
    EXPECT_EQ(next.GetAttachedRigidbody()->GetVelocity(), engine::Vector3(-3, 6, 20));
    EXPECT_EQ(area.m_TouchedSpiral.size(), 1u) << "the destroyed body's entry is dropped";
}

TEST_F(TrackMechanismsTest, TheSidePushPullsAThrownRollOnceAndLeavesHeldRollsAndOtherBodies)
{
    MoveSpiralOutOfTheWay& push = Make<MoveSpiralOutOfTheWay>("SidePush");
    run::SpiralScrit& thrown = MakeRoll(false, 3);
    run::SpiralScrit& held = MakeRoll(true, 0);
    engine::BoxCollider& other = MakeBody({0, 0, 5});
    // Each pass adds a fresh collider to both rolls, so the thrown roll enters twice through
    // different colliders. The push must therefore recognise the roll and not just the collider,
    // or a second acceleration would pile up.
    for (int enter = 0; enter < 2; ++enter)
        for (engine::Collider* collider :
             {static_cast<engine::Collider*>(thrown.GetGameObject().AddComponent<engine::BoxCollider>()),
              static_cast<engine::Collider*>(held.GetGameObject().AddComponent<engine::BoxCollider>()),
              static_cast<engine::Collider*>(&other)})
            push.OnTriggerEnter(*collider);
    // Asserted, not just expected, because the next line dereferences the component.
    ASSERT_EQ(thrown.GetGameObject().GetComponents<run::ConstantAcceleration>().size(), 1u);
    EXPECT_EQ(thrown.GetComponent<run::ConstantAcceleration>()->Acceleration, engine::Vector3(-0.5f, 0, 0));
    EXPECT_EQ(held.GetComponent<run::ConstantAcceleration>(), nullptr);
    EXPECT_EQ(other.GetComponent<run::ConstantAcceleration>(), nullptr);
}

// A pendulum weight without gravity of its own, launched along its mode after a fixed delay.
class PendulumSwingTest : public ObstacleMechanicsFixture
{
protected:
    // The object stays inactive until every field is set, so activation sees the mode, delay and
    // target body. RandomDelay is off because the tests count frames to the launch.
    Pendulum& MakePendulum(Pendulum::PendulumType mode, int sens, float delay = 0.5f)
    {
        engine::GameObject& object = engine::GameObject::Create("Pendulum");
        object.SetActive(false);
        weight = object.AddComponent<engine::Rigidbody>();
        weight->SetUseGravity(false);
        Pendulum* pendulum = object.AddComponent<Pendulum>();
        pendulum->PendulumMode = mode;
        pendulum->Sens = sens;
        pendulum->Delay = delay;
        pendulum->RandomDelay = false;
        pendulum->TargetRB = weight;
        object.SetActive(true);
        return *pendulum;
    }
    // The weight of the pendulum made last; each MakePendulum call replaces it, so finish checking
    // one pendulum before making the next.
    engine::Rigidbody* weight = nullptr;
};

TEST_F(PendulumSwingTest, TheLaunchFollowsTheModeAndDirectionAfterTheDelay)
{
    struct Case
    {
        Pendulum::PendulumType mode;
        int sens;
        engine::Vector3 launch;
        float sustain;
    };
    // The launch is 10 × Sens along the mode's axis: -1 gives x -10 and 2 gives z 20. FIXED is not
    // launched and ends with no sustain.
    const Case cases[] = {
        {Pendulum::PendulumType::Xaxis, -1, {-10, 0, 0}, 1},
        {Pendulum::PendulumType::Zaxis, 2, {0, 0, 20}, 1},
        {Pendulum::PendulumType::FIXED, 1, {0, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        Pendulum& pendulum = MakePendulum(c.mode, c.sens);
        // With steps of 0.02 s, 20 frames reach 0.4 s and the 10 after them 0.6 s, on either side
        // of the 0.5 s delay.
        RunFrames(20);
        EXPECT_EQ(weight->GetVelocity().x, 0) << "not before the delay";
        RunFrames(10);
        EXPECT_EQ(weight->GetVelocity().x, c.launch.x);
        // Only x and z are compared, since the pendulum's own gravity has been changing y
        // meanwhile.
        EXPECT_EQ(weight->GetVelocity().z, c.launch.z);
        EXPECT_EQ(pendulum.SustainedOscillationForce, c.sustain);
        // Removed before the next case, so only one pendulum is swinging at a time.
        engine::Runtime::Destroy(&pendulum.GetGameObject());
        RunFrames(1);
    }
    // IDLE gets a gentle push along x, checked as a range from 0.25 to 1 and not as one exact
    // value.
    Pendulum& idle = MakePendulum(Pendulum::PendulumType::IDLE, 1);
    RunFrames(30);
    EXPECT_GE(weight->GetVelocity().x, 0.25f);
    EXPECT_LE(weight->GetVelocity().x, 1);
    EXPECT_EQ(idle.SustainedOscillationForce, 0);
}

TEST_F(PendulumSwingTest, GravityPullsTheWeightAndTheSustainAddsOnEachWayDownUntilBroken)
{
    struct Case
    {
        bool broken;
        float verticalSpeed; // after ten steps from rest
    };
    // The first step starts at rest, so only gravity: 30 × 0.02; then 31 × 0.02 a step while falling.
    const Case cases[] = {{false, -0.6f - 9 * 0.62f}, {true, -6.0f}};
    // Unbroken, ten steps give -0.6 - 5.58 = -6.18; broken, the sustain drops out and ten steps of
    // 0.6 give -6. The tolerance of 0.001 keeps the two well apart.
    for (const Case& c : cases)
    {
        // Launched along x only after 100 s: the weight starts at rest and keeps the default sustain of 1.
        Pendulum& pendulum = MakePendulum(Pendulum::PendulumType::Xaxis, 1, 100);
        pendulum.Broken = c.broken;
        RunFrames(10);
        EXPECT_NEAR(weight->GetVelocity().y, c.verticalSpeed, 1e-3f) << "broken " << c.broken;
        engine::Runtime::Destroy(&pendulum.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(PendulumSwingTest, ARescaleNeedsTheRopeAndKeepsTheRopesSize)
{
    Pendulum& pendulum = MakePendulum(Pendulum::PendulumType::FIXED, 1);
    pendulum.InitScale = {1, 1, 1};
    // Rope and RopeAttach are still unset here, and the call must return without touching the
    // scale.
    pendulum.SetTargetScale(2);
    EXPECT_EQ(pendulum.GetTransform().GetLocalScale(), engine::Vector3::One()) << "no rope: unchanged";

    engine::GameObject& rope = engine::GameObject::Create("Rope", &pendulum.GetTransform());
    engine::GameObject& attach = engine::GameObject::Create("RopeAttach", &pendulum.GetTransform());
    attach.GetTransform().SetLocalPosition({0, 1, 0});
    pendulum.Rope = &rope;
    pendulum.RopeAttach = &attach;
    pendulum.SetTargetScale(2);
    EXPECT_EQ(pendulum.GetTransform().GetLocalScale(), engine::Vector3(2, 2, 2));
    // The rope is a child of the scaled object, so it takes the inverse, 1 / 2 = 0.5, and its
    // world size stays 2 × 0.5 = 1.
    EXPECT_EQ(rope.GetTransform().GetLocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(rope.GetTransform().GetLossyScale(), engine::Vector3::One());
    // Doubling the parent carries the attach point from y 1 to y 2 in the world, and the rope has
    // to be moved along with it.
    EXPECT_EQ(rope.GetTransform().GetPosition(), attach.GetTransform().GetPosition());
    // The inverse of 0 would be infinite, so the rope keeps the 0.5 from the call before.
    pendulum.SetTargetScale(0);
    EXPECT_EQ(rope.GetTransform().GetLocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f))
        << "a vanishing scale leaves the rope finite";
}

} // namespace
} // namespace course::testing
