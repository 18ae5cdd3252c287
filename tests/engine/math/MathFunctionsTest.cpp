/*
 * Pins down the scalar helpers at the inputs where common implementations disagree: halves,
 * negative numbers, empty ranges, half turns and signed zero. Tables drive the rounding and angle
 * difference tests, and the rest call the functions directly. The angle functions build on one
 * convention, the shortest signed difference, which the interpolation and stepping results then
 * follow.
 */
#include "engine/math/MathFunctions.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace engine
{

struct RoundCase
{
    float value;
    int expected;
};

TEST(MathFunctionsTest, RoundsHalvesToEven)
{
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; adding 0.5 and flooring
    // would give 3 for the first. A float can hold 1000000.5 exactly, so the last row is a real
    // tie as well.
    const RoundCase cases[] = {{2.5f, 2},
                               {3.5f, 4},
                               {-2.5f, -2},
                               {-3.5f, -4},
                               {0.5f, 0},
                               {1.5f, 2},
                               {-0.5f, 0},
                               {2.4f, 2},
                               {2.6f, 3},
                               {-2.6f, -3},
                               {7.0f, 7},
                               {-1.49f, -1},
                               {1e6f + 0.5f, 1000000}};
    for (const RoundCase& c : cases)
    {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
        // Zero and negative zero compare equal, so the sign of the zero from -0.5 is left open.
        EXPECT_EQ(Round(c.value), static_cast<float>(c.expected)) << c.value;
    }
}

TEST(MathFunctionsTest, FloorAndCeilGoTowardsTheirInfinities)
{
    // A plain cast to int cuts towards zero and would give 0 here.
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(FloorToInt(2.9f), 2);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(2.1f), 3);
}

TEST(MathFunctionsTest, LerpClampsTButLerpUnclampedDoesNot)
{
    EXPECT_FLOAT_EQ(Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_FLOAT_EQ(Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(10.0f, 20.0f, -1.0f), 0.0f);
}

TEST(MathFunctionsTest, InverseLerpIsClampedAndZeroForAnEmptyRange)
{
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // A reversed range works too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_FLOAT_EQ(InverseLerp(20.0f, 10.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 0.0f), 0.0f);
    // The range has no width, so the plain formula would be 0 / 0.
    EXPECT_EQ(InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(MathFunctionsTest, ClampHandlesBothTypes)
{
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Clamp01(-0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Clamp01(1.1f), 1.0f);
}

TEST(MathFunctionsTest, RepeatWrapsIntoZeroToLength)
{
    EXPECT_FLOAT_EQ(Repeat(725.0f, 360.0f), 5.0f);
    // Unlike fmod, which keeps the sign and gives -1, the result is moved up into the range.
    EXPECT_FLOAT_EQ(Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(Repeat(-360.0f, 360.0f), 0.0f);
    EXPECT_FLOAT_EQ(Repeat(3.0f, 2.5f), 0.5f);
    // In float, 360 - 1e-9 rounds to 360 itself, so the upper bound has to be inclusive here.
    EXPECT_LE(Repeat(-1e-9f, 360.0f), 360.0f);
    EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
}

TEST(MathFunctionsTest, PingPongBouncesBetweenZeroAndLength)
{
    EXPECT_FLOAT_EQ(PingPong(0.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(PingPong(1.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(PingPong(2.0f, 2.0f), 2.0f);
    // The wave repeats every 4: 3 is one past the peak, so 2 - 1 = 1. Below zero it mirrors, so
    // -0.5 gives 0.5.
    EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(4.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(PingPong(-0.5f, 2.0f), 0.5f);
}

TEST(MathFunctionsTest, MoveTowardsStopsAtTheTarget)
{
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step is a distance; its direction comes from the target.
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

struct AngleCase
{
    float current;
    float target;
    float expected;
};

TEST(MathFunctionsTest, DeltaAngleIsTheShortestSignedDifference)
{
    // Results lie above -180 and up to 180 inclusive, so a half turn reads as +180 whichever way
    // it was written, while 181 becomes -179.
    const AngleCase cases[] = {{350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
                               {0.0f, -180.0f, 180.0f}, {0.0f, 540.0f, 180.0f},  {0.0f, 181.0f, -179.0f},
                               {720.0f, 30.0f, 30.0f},  {-90.0f, 90.0f, 180.0f}, {45.0f, 45.0f, 0.0f}};
    for (const AngleCase& c : cases)
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
}

TEST(MathFunctionsTest, AngleLerpAndMoveGoTheShortWayWithoutWrapping)
{
    // The difference is +20, so halfway is 350 + 10 = 360, which is not wrapped to 0.
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // The step stops after the 20 degrees that remain, at 370, the same direction as 10.
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 50.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
}

TEST(MathFunctionsTest, SignOfZeroIsPositive)
{
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(-3.0f), -1.0f);
    EXPECT_EQ(Sign(2.0f), 1.0f);
}

TEST(MathFunctionsTest, ApproximatelyIsRelative)
{
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0001f));
    // The allowance grows with the values: 0.5 is accepted at a million, while 0.0001 is refused
    // at 1. It shrinks towards zero as well, so 1e-30 still differs from 0.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
}

TEST(MathFunctionsTest, ConstantsHaveTheirDocumentedValues)
{
    // This is the smallest normal float, not FLT_EPSILON, the gap above 1.
    EXPECT_EQ(kEpsilon, FLT_MIN);
    EXPECT_FLOAT_EQ(90.0f * kDeg2Rad, 1.5707964f);
    EXPECT_FLOAT_EQ(kPi * kRad2Deg, 180.0f);
    EXPECT_GT(kInfinity, FLT_MAX);
}

} // namespace engine
