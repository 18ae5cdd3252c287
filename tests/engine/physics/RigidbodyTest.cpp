/*
 * Checks how a Rigidbody answers forces, drag, sleep, kinematic motion and changes of pose when
 * the world is stepped a known number of times. Most tests place a body through the fixture, apply
 * one influence, advance with RunFrames and compare the result with a value worked out by hand.
 * Those values rest on a step of 0.02 s per frame, so changing the step breaks many of them. Some
 * checks run no frame in between on purpose, to show that a call takes effect at once and not at
 * the next step.
 */
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::testing
{
namespace
{

class RigidbodyTest : public PhysicsFixture
{
protected:
    // A ball body without gravity, so that only what the test applies moves it.
    static Rigidbody& FloatingBall(float mass = 1.0f)
    {
        Rigidbody& body = AddBody(MakeBall("ball", {0, 0, 0}));
        body.SetUseGravity(false);
        body.SetMass(mass);
        // Without angular drag a spin keeps its speed from step to step; AngularSpeedIsCapped
        // needs this to read 50 back after a frame.
        body.SetAngularDrag(0);
        return body;
    }
};

TEST_F(RigidbodyTest, FallsOneSecondUnderGravity)
{
    Rigidbody& body = AddBody(MakeBall("ball", {0, 100, 0}));
    RunFrames(50);
    // Semi-implicit Euler over n steps of dt: v = g n dt, drop = g dt² n (n + 1) / 2 (2% beyond g t² / 2).
    const double n = 50, dt = 0.02, g = 9.81;
    const double drop = 100 - body.GetTransform().GetPosition().y;
    // The sum gives 9.81 * 0.0004 * 1275 = 5.003, with a tolerance of 0.049. Moving before
    // accelerating would give 1225 instead of 1275 and a drop of 4.807, which this bound rejects
    // but the looser one below accepts.
    EXPECT_NEAR(drop, g * dt * dt * n * (n + 1) / 2, 0.01 * g * 0.5);
    EXPECT_NEAR(drop, g * 0.5, 0.03 * g * 0.5);
    EXPECT_NEAR(body.GetVelocity().y, -g, 1e-3);
}

struct ForceCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    ForceMode mode;
    float x;
    float expectedVelocity; // after one step, on a body of mass 2
};

class ForceModeTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase>
{
};

TEST_P(ForceModeTest, OneStepOfEachModeOnAMassOfTwo)
{
    Rigidbody& body = FloatingBall(2.0f);
    body.AddForce({GetParam().x, 0, 0}, GetParam().mode);
    // Force and Acceleration act over the length of a step, so their velocity can only be read
    // after one.
    RunFrames(1);
    EXPECT_NEAR(body.GetVelocity().x, GetParam().expectedVelocity, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 1e-6f);
}

// With mass 2 and a step of 0.02 s: Force 100 / 2 * 0.02 = 1, Acceleration 100 * 0.02 = 2, Impulse
// 4 / 2 = 2, VelocityChange 4. A mass of 1 would not tell the modes that divide by it from those
// that don't.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 100, 1.0f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 100, 2.0f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4, 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ImpulseAndVelocityChangeApplyAtOnce)
{
    Rigidbody& body = FloatingBall(2.0f);
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    // Read without a frame in between: 4 / 2 = 2 is there as soon as AddForce returns.
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 2.0f);
    body.AddForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(body.GetVelocity().z, 3.0f);
}

TEST_F(RigidbodyTest, RelativeForceTurnsWithTheBody)
{
    Rigidbody& body = FloatingBall();
    body.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The rotation was set on the Transform, not on the body, so a frame runs before the body's
    // own axes are used.
    RunFrames(1);
    body.AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f); // local forward is world right
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceAtAnOffsetPositionAlsoSpins)
{
    Rigidbody& body = FloatingBall();
    body.AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    // The mass is 1, so the impulse of 1 gives the full speed of 1 along z; the offset adds spin
    // and takes nothing from it.
    EXPECT_NEAR(body.GetVelocity().z, 1.0f, 1e-5f);
    // r × F = (1,0,0) × (0,0,1) = (0,-1,0): a turn about -y.
    EXPECT_LT(body.GetAngularVelocity().y, 0.0f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCapped)
{
    Rigidbody& body = FloatingBall();
    body.AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    RunFrames(1);
    // The torque asks for 50, and the cap that holds until SetMaxAngularVelocity is called cuts it
    // to 7.
    EXPECT_NEAR(body.GetAngularVelocity().Magnitude(), 7.0f, 1e-3f);
    // The cap has to go up before the frame runs, or the 50 set next would be cut again.
    body.SetMaxAngularVelocity(100);
    body.SetAngularVelocity({0, 0, 50});
    RunFrames(1);
    EXPECT_NEAR(body.GetAngularVelocity().z, 50.0f, 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsPerStep)
{
    Rigidbody& body = FloatingBall();
    body.SetDrag(1.0f);
    body.SetVelocity({10, 0, 0});
    RunFrames(1);
    // Drag divides by 1 + drag * dt, giving 9.8039. Multiplying by 1 - drag * dt would give 9.8,
    // which the tolerance rejects.
    EXPECT_NEAR(body.GetVelocity().x, 10.0f / 1.02f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndIgnoresGravity)
{
    GameObject& object = MakeBox("mover", {0, 0, 0});
    Rigidbody& body = AddBody(object, true);
    // Five steps of gravity would drop a dynamic body by 9.81 * 0.0004 * 15 = 0.059.
    RunFrames(5);
    EXPECT_FLOAT_EQ(object.GetTransform().GetPosition().y, 0.0f);
    object.GetTransform().SetPosition({1, 0, 0});
    RunFrames(1);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 1.0f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesADynamicOne)
{
    GameObject& pusher = MakeBox("pusher", {0, 0, 0});
    AddBody(pusher, true);
    Rigidbody& ball = AddBody(MakeBall("ball", {1.2f, 0, 0}));
    ball.SetUseGravity(false);
    // The pusher advances 0.05 per frame and ends at x = 1. The ball is given no velocity and no
    // gravity, so only contact can carry it from 1.2 past 1.5.
    for (int i = 1; i <= 20; ++i)
    {
        pusher.GetTransform().SetPosition({0.05f * i, 0, 0});
        RunFrames(1);
    }
    EXPECT_GT(ball.GetPosition().x, 1.5f);
}

TEST_F(RigidbodyTest, BodyPoseIsSetApartFromTheTransform)
{
    Rigidbody& body = FloatingBall();
    // The setters change the body's pose at once, while the Transform stays at 0 until the next
    // step writes the pose to it.
    body.SetPosition({3, 0, 0});
    body.SetRotation(Quaternion::Euler(0, 0, 90));
    EXPECT_FLOAT_EQ(body.GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(body.GetTransform().GetPosition().x, 0.0f);
    RunFrames(1);
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(body.GetTransform().GetRotation(), Quaternion::Euler(0, 0, 90)), 0.0f,
                0.1f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsAndKeepsTheVelocity)
{
    Rigidbody& body = FloatingBall();
    body.SetVelocity({1, 0, 0});
    RunFrames(1);
    body.GetTransform().SetPosition({10, 0, 0});
    RunFrames(1);
    // The step starts from the Transform's new position and then moves on by 1 * 0.02. The jump
    // itself is not turned into velocity.
    EXPECT_NEAR(body.GetPosition().x, 10.02f, 1e-4f);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 1.0f);
}

TEST_F(RigidbodyTest, InterpolatedPoseBlendsTheLastTwoSteps)
{
    Rigidbody& body = FloatingBall();
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    body.SetVelocity({1, 0, 0});
    RunFrames(1);       // one step: x = 0.02
    RunFrames(1, 0.01); // half a step of game time past it, no new step
    EXPECT_NEAR(body.GetPosition().x, 0.02f, 1e-6f);
    // Half a step past the last one, the blend lies halfway between 0 and 0.02, so the
    // interpolated pose trails the body's own position.
    EXPECT_NEAR(body.InterpolatedPosition().x, 0.01f, 1e-4f);
    body.SetInterpolation(RigidbodyInterpolation::None);
    EXPECT_NEAR(body.InterpolatedPosition().x, 0.02f, 1e-6f);
}

TEST_F(RigidbodyTest, RestingBodySleepsAndWakesWhenHit)
{
    // The floor's top lies at -0.5 + 1 / 2 = 0.
    MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& sleeper = AddBody(MakeBox("sleeper", {0, 0.5f, 0}));
    RunFrames(200);
    ASSERT_TRUE(sleeper.IsSleeping());
    Rigidbody& ball = AddBody(MakeBall("ball", {0, 1.5f, 0}));
    ball.SetVelocity({0, -5, 0});
    bool woke = false;
    // Stops at the first frame that finds the box awake, since it could fall asleep again later.
    for (int i = 0; i < 20 && !woke; ++i)
    {
        RunFrames(1);
        woke = !sleeper.IsSleeping();
    }
    EXPECT_TRUE(woke);
}

TEST_F(RigidbodyTest, SleepingBodyWakesWhenItsFloorMovesAway)
{
    GameObject& floor = MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& sleeper = AddBody(MakeBox("sleeper", {0, 0.5f, 0}));
    RunFrames(200);
    ASSERT_TRUE(sleeper.IsSleeping());
    floor.GetTransform().SetPosition({0, -3, 0});
    RunFrames(10);
    EXPECT_FALSE(sleeper.IsSleeping());
    // Ten steps of free fall cover 9.81 * 0.0004 * 55 = 0.216, from 0.5 to about 0.284. Nine would
    // end near 0.323, so the box has to wake in the first frame after the floor moves.
    EXPECT_LT(sleeper.GetPosition().y, 0.3f);
}

TEST_F(RigidbodyTest, WakeAndSleepOnRequest)
{
    Rigidbody& body = FloatingBall();
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
    // Put to sleep again so that the force, not WakeUp, is what wakes it. No frame runs in this
    // test: each change of state shows at once.
    body.Sleep();
    body.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(RigidbodyTest, DisabledBodyKeepsItsVelocityAndItsCollidersTurnStatic)
{
    Rigidbody& body = FloatingBall();
    body.SetVelocity({2, 0, 0});
    RunFrames(1);
    body.SetEnabled(false);
    Collider* collider = body.GetComponent<Collider>();
    EXPECT_EQ(collider->GetAttachedRigidbody(), nullptr);
    RunFrames(3);
    // The one step before disabling moved it 2 * 0.02 = 0.04; the three frames since then add
    // nothing.
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 0.04f, 1e-5f);
    body.SetEnabled(true);
    // Enabling attaches the collider again without a frame, and the velocity from before is still
    // there.
    EXPECT_EQ(collider->GetAttachedRigidbody(), &body);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 2.0f);
}

TEST_F(RigidbodyTest, GravityFollowsTheWorldSetting)
{
    Physics::SetGravity({0, 0, 10});
    Rigidbody& body = AddBody(MakeBall("ball", {0, 0, 0}));
    RunFrames(1);
    EXPECT_NEAR(body.GetVelocity().z, 0.2f, 1e-5f);
    body.SetUseGravity(false);
    RunFrames(1);
    // Switching gravity off stops the gain but leaves the 10 * 0.02 = 0.2 already reached.
    EXPECT_NEAR(body.GetVelocity().z, 0.2f, 1e-5f);
}

} // namespace
} // namespace engine::testing
