/*
 * Builds small curves from literal keys and compares Evaluate with values worked out by hand. Four
 * numbers make a key from time, value, in tangent and out tangent. Evaluate finds the segment
 * around the time, or holds an end value outside the keys. The tests share no state, and only the
 * sorting test changes a curve after building it.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine
{

TEST(AnimationCurveTest, HermiteBetweenKeysScalesTangentsByTheInterval)
{
    // Keys (0, 0, out 1) and (2, 4, in 0); at t = 1, u = 0.5:
    // h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 -> 0.125 * 2 * 1 + 0.5 * 4 = 2.25.
    const AnimationCurve curve{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 4.0f, 0.0f, 0.0f}};
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.25f, 1e-6f);
    // At t = 0.5, u = 0.25: h10 = 0.140625, h01 = 0.15625 -> 0.28125 + 0.625 = 0.90625.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.90625f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(2.0f), 4.0f, 1e-6f);

    // The in tangent of the right key: (0, 0) and (1, 0, in -2, out 0): at u = 0.5, h11 = -0.125 -> 0.25.
    const AnimationCurve incoming{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -2.0f, 0.0f}};
    EXPECT_NEAR(incoming.Evaluate(0.5f), 0.25f, 1e-6f);
}

TEST(AnimationCurveTest, ClampsOutsideTheKeys)
{
    // With slopes of 5, extending the first tangent to t = -10 would give 3 + 5 * -11 = -52, not
    // the held 3.
    const AnimationCurve curve{{1.0f, 3.0f, 5.0f, 5.0f}, {2.0f, 7.0f, 5.0f, 5.0f}};
    EXPECT_EQ(curve.Evaluate(-10.0f), 3.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 7.0f);
    EXPECT_EQ(curve.Evaluate(50.0f), 7.0f);
    // NaN fails every ordered comparison, so it can slip past a plain range check; the first key's
    // value is the expected answer.
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 3.0f);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves)
{
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // A lone key has no segment, so its tangents of 10 play no part.
    const AnimationCurve single{{3.0f, 1.5f, 10.0f, 10.0f}};
    EXPECT_EQ(single.Evaluate(-1.0f), 1.5f);
    EXPECT_EQ(single.Evaluate(3.0f), 1.5f);
    EXPECT_EQ(single.Evaluate(9.0f), 1.5f);
}

TEST(AnimationCurveTest, FactoriesGiveLinearConstantAndEasedCurves)
{
    const AnimationCurve linear = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_NEAR(linear.Evaluate(1.5f), 12.5f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(2.0f), 15.0f, 1e-5f);
    // The slope is (20 - 10) / (3 - 1) = 5.
    EXPECT_EQ(linear.Keys()[0].outTangent, 5.0f);

    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 0.7f);
    EXPECT_FLOAT_EQ(constant.Evaluate(0.3f), 0.7f);
    EXPECT_FLOAT_EQ(constant.Evaluate(3.0f), 0.7f);

    // Smoothstep: 3u^2 - 2u^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-6f);
    // u = 0.5 / 2 = 0.25, so 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(1.5f), 0.84375f, 1e-6f);
}

TEST(AnimationCurveTest, KeysStaySortedByTime)
{
    AnimationCurve curve{{2.0f, 20.0f}, {0.0f, 0.0f}};
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    // AddKey returns the index where the key landed.
    EXPECT_EQ(curve.AddKey(1.0f, 5.0f), 1);
    EXPECT_EQ(curve.AddKey(3.0f, 30.0f), 3);
    EXPECT_EQ(curve.AddKey(-1.0f, -5.0f), 0);
    EXPECT_EQ(curve.AddKey({1.0f, 6.0f, 0.0f, 0.0f}), 3); // after the key already at 1
    ASSERT_EQ(curve.KeyCount(), 6);
    const float expectedTimes[] = {-1.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < curve.KeyCount(); ++i)
        EXPECT_EQ(curve.Keys()[i].time, expectedTimes[i]);
    EXPECT_EQ(curve.Keys()[3].value, 6.0f);
    // The segment after the duplicate starts from the later key.
    EXPECT_NEAR(curve.Evaluate(1.0f), 6.0f, 1e-6f);
    // Halfway between 6 and 20 with flat tangents is 13; starting from the earlier duplicate would
    // give 12.5.
    EXPECT_NEAR(curve.Evaluate(1.5f), 13.0f, 1e-6f);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep)
{
    // One infinite tangent is enough to hold the left value until the right key's time is reached.
    const AnimationCurve curve{{0.0f, 1.0f, 0.0f, INFINITY}, {1.0f, 5.0f, 0.0f, 0.0f}};
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
}

} // namespace engine
