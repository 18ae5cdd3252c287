/*
 * Checks the smoothing functions, which move a value towards a target over a smoothing time and
 * keep the speed in a variable the caller passes in. That variable is both input and output, so a
 * sequence of steps works only if the same one is handed back each frame. The scalar, vector and
 * angle forms are held to shared rules: a zero frame time changes nothing, and the vector and
 * angle results can be derived from the scalar ones. Steps that would pass the target land on it
 * exactly with zero speed.
 */
#include "engine/math/Smoothing.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine
{

using testing::ComponentsNear;

// Expected values below were worked out from the formula in double precision.

struct SmoothCase
{
    // Printed on failure, since all the rows share one loop.
    const char* name;
    float current;
    float target;
    // Speed before the step; expectedVelocity is what the call leaves in its place.
    float velocity;
    float smoothTime;
    float deltaTime;
    float maxSpeed;
    float expectedResult;
    float expectedVelocity;
};

TEST(SmoothingTest, FloatStepMatchesWorkedValues)
{
    // The speed-capped row can close at most 5 * 0.3 = 1.5 of the 10 units, so its result and
    // velocity are both 0.15 times those of the free row.
    const SmoothCase cases[] = {
        {"free", 0.0f, 10.0f, 0.0f, 0.3f, 0.02f, kInfinity, 0.0795709187f, 7.78072869f},
        {"speed-capped", 0.0f, 10.0f, 0.0f, 0.3f, 0.02f, 5.0f, 0.0119356378f, 1.16710930f},
        {"smooth time raised to 0.0001", 0.0f, 1.0f, 0.0f, 0.0f, 0.02f, kInfinity, 0.999973474f,
         0.529198494f},
        // The step passes the speed-capped target c - d = 0.3 but not the original target: no snap.
        {"passing only the capped target", 0.0f, 10.0f, 20.0f, 0.3f, 0.1f, 1.0f, 1.06937690f, 4.10334347f},
        {"overshoot upwards snaps", 9.9f, 10.0f, 50.0f, 0.3f, 0.1f, kInfinity, 10.0f, 0.0f},
        {"overshoot downwards snaps", 10.1f, 10.0f, -50.0f, 0.3f, 0.1f, kInfinity, 10.0f, 0.0f},
        {"at rest on the target", 4.0f, 4.0f, 0.0f, 0.3f, 0.02f, kInfinity, 4.0f, 0.0f},
    };
    for (const SmoothCase& c : cases)
    {
        // SmoothDamp writes the new speed back through this argument, so each constant row needs
        // its own copy.
        float velocity = c.velocity;
        const float result = SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.deltaTime, c.maxSpeed);
        EXPECT_NEAR(result, c.expectedResult, 1e-5f) << c.name;
        EXPECT_NEAR(velocity, c.expectedVelocity, 1e-5f) << c.name;
    }
}

TEST(SmoothingTest, RepeatedStepsCarryTheVelocity)
{
    float current = 0.0f;
    float velocity = 0.0f;
    // Velocity is declared outside the loop on purpose: a fresh zero each frame would restart from
    // rest and never build up speed.
    for (int frame = 0; frame < 10; ++frame)
        current = SmoothDamp(current, 1.0f, velocity, 0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(current, 0.143748440f, 1e-5f);
    EXPECT_NEAR(velocity, 1.37000250f, 1e-5f);
}

TEST(SmoothingTest, NeverPassesTheTarget)
{
    float current = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        current = SmoothDamp(current, 1.0f, velocity, 0.1f, 0.05f);
        // Checked on every frame, because an overshoot that later settled would not show in the
        // final value.
        ASSERT_LE(current, 1.0f) << "frame " << frame;
    }
    EXPECT_NEAR(current, 1.0f, 1e-6f);
}

TEST(SmoothingTest, ZeroFrameTimeChangesNothing)
{
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(2.0f, 10.0f, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    // A negative frame time also leaves everything alone, even together with a zero smoothing
    // time.
    EXPECT_EQ(SmoothDamp(2.0f, 10.0f, velocity, 0.0f, -0.1f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);

    Vector3 vectorVelocity{1.0f, 2.0f, 3.0f};
    const Vector3 result = SmoothDamp(Vector3::Zero(), Vector3::One(), vectorVelocity, 0.3f, 0.0f);
    EXPECT_TRUE(Vector3::ExactlyEquals(result, Vector3::Zero()));
    EXPECT_TRUE(Vector3::ExactlyEquals(vectorVelocity, {1.0f, 2.0f, 3.0f}));

    float angleVelocity = 0.0f;
    // The angle comes back as 350, neither moved nor wrapped. The NaN check guards against a speed
    // computed by dividing by the zero frame time.
    EXPECT_EQ(SmoothDampAngle(350.0f, 10.0f, angleVelocity, 0.3f, 0.0f), 350.0f);
    EXPECT_FALSE(std::isnan(angleVelocity));
}

TEST(SmoothingTest, VectorsAreSteppedAsOneVector)
{
    // The length of the change is capped at maxSpeed * smoothTime = 2 along (0.6, 0.8); capping each
    // component at 2 would give (0.181, 0.181, 0).
    Vector3 velocity;
    // The distance to the target is 5, so the cap of 2 scales the whole change by 0.4. Position
    // and velocity therefore keep the 3:4 direction.
    const Vector3 capped = SmoothDamp(Vector3::Zero(), {3.0f, 4.0f, 0.0f}, velocity, 0.2f, 0.05f, 10.0f);
    EXPECT_TRUE(ComponentsNear(capped, {0.108677529f, 0.144903372f, 0.0f}, 1e-5f));
    EXPECT_TRUE(ComponentsNear(velocity, {3.63774157f, 4.85032209f, 0.0f}, 1e-5f));

    // y runs past its own target, but the step as a whole has not passed the target: no snap (stepping y
    // alone would snap it to 0.01 with zero speed).
    Vector2 velocity2{0.0f, 5.0f};
    // The x result is a tenth of the free scalar row, which had ten times the distance and the
    // same times, so y's speed has not disturbed it.
    const Vector2 unsnapped = SmoothDamp(Vector2::Zero(), {1.0f, 0.01f}, velocity2, 0.3f, 0.02f);
    EXPECT_TRUE(ComponentsNear(unsnapped, {0.00795709187f, 0.0876127687f}, 1e-5f));
    EXPECT_TRUE(ComponentsNear(velocity2, {0.778072869f, 3.80088597f}, 1e-5f));
}

TEST(SmoothingTest, VectorOvershootSnapsToTheTarget)
{
    Vector3 velocity{100.0f, 0.0f, 0.0f};
    const Vector3 result = SmoothDamp(Vector3::Zero(), Vector3::Right(), velocity, 0.3f, 0.1f);
    // Compared exactly, since snapping assigns the target itself instead of approaching it.
    EXPECT_TRUE(Vector3::ExactlyEquals(result, Vector3::Right()));
    EXPECT_TRUE(Vector3::ExactlyEquals(velocity, Vector3::Zero()));
}

TEST(SmoothingTest, AngleGoesTheShortWayAndIsNotWrapped)
{
    float velocity = 0.0f;
    // The short way from 350 to 10 is +20 degrees, so the goal is 370. The step is twice that of
    // the free scalar row, which covered a distance of 10.
    float angle = SmoothDampAngle(350.0f, 10.0f, velocity, 0.3f, 0.02f);
    EXPECT_NEAR(angle, 350.159142f, 1e-4f);
    EXPECT_NEAR(velocity, 15.5614574f, 1e-4f);
    for (int frame = 0; frame < 300; ++frame)
    {
        const float previous = angle;
        // The result goes back in unwrapped and may exceed 360; the short way is worked out again
        // from there, so the angle keeps rising.
        angle = SmoothDampAngle(angle, 10.0f, velocity, 0.3f, 0.02f);
        ASSERT_GE(angle, previous) << "frame " << frame;
    }
    // Ends at 370, not 10: a caller that needs 0 to 360 has to wrap the angle itself.
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
}

} // namespace engine
