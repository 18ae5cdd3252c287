/*
 * Checks the easing functions by themselves, with no tween or frame loop involved. A table of
 * worked values pins the formulas at chosen points, and two loops over the enum check the end
 * points, the clamping and the name lookup. Both loops cast integers from 0 up to Ease::InBounce,
 * so they reach the whole enum only while InBounce is its last value and there are no gaps.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace engine
{

struct EaseCase
{
    Ease ease;
    float t;
    float expected;
};

// Worked values of the formulas in Ease.h (s = 1.70158 for the Back easings).
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.3f, 0.3f},           // t
    {Ease::InQuart, 0.5f, 0.0625f},       // 0.5^4
    {Ease::OutQuad, 0.25f, 0.4375f},      // 1 - 0.75^2
    {Ease::OutQuad, 0.5f, 0.75f},         // 1 - 0.5^2
    {Ease::OutQuart, 0.5f, 0.9375f},      // 1 - 0.5^4
    {Ease::InOutCubic, 0.25f, 0.0625f},   // 4 * 0.25^3
    {Ease::InOutCubic, 0.5f, 0.5f},       // 1 - 1^3 / 2
    {Ease::InOutCubic, 0.75f, 0.9375f},   // 1 - 0.5^3 / 2
    {Ease::InOutExpo, 0.25f, 0.015625f},  // 2^-5 / 2
    {Ease::InOutExpo, 0.5f, 0.5f},        // 1 - 2^0 / 2
    {Ease::InOutExpo, 0.75f, 0.984375f},  // 1 - 2^-5 / 2
    {Ease::OutExpo, 0.1f, 0.5f},          // 1 - 2^-1
    {Ease::OutExpo, 0.5f, 0.96875f},      // 1 - 2^-5
    {Ease::InBack, 0.5f, -0.0876975f},    // 0.25 (2.70158 * 0.5 - 1.70158)
    {Ease::OutBack, 0.5f, 1.0876975f},    // 1 + 0.25 (2.70158 * -0.5 + 1.70158)
    {Ease::InBounce, 0.1f, 0.011875f},    // 1 - (7.5625 * (0.9 - 2.25/2.75)^2 + 0.9375)
    {Ease::InBounce, 0.5f, 0.234375f},    // 1 - (7.5625 * (0.5 - 1.5/2.75)^2 + 0.75)
    {Ease::InBounce, 0.75f, 0.52734375f}, // 1 - 7.5625 * 0.25^2
};

TEST(EaseTest, WorkedValuesOfTheFormulas)
{
    for (const EaseCase& c : kEaseCases)
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndClampsProgress)
{
    for (int i = 0; i <= static_cast<int>(Ease::InBounce); ++i)
    {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f) << EaseName(ease);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f) << EaseName(ease);
        // Compared exactly, unlike the end points above: progress outside 0 to 1 must give the
        // very result of the nearer end, rounding included.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), EvaluateEase(ease, 0.0f)) << EaseName(ease);
        EXPECT_EQ(EvaluateEase(ease, 2.0f), EvaluateEase(ease, 1.0f)) << EaseName(ease);
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused)
{
    for (int i = 0; i <= static_cast<int>(Ease::InBounce); ++i)
    {
        const Ease ease = static_cast<Ease>(i);
        // A parse that returned true without writing its output would show up here for each ease
        // but Linear.
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(TryParseEase(EaseName(ease), parsed)) << EaseName(ease);
        EXPECT_EQ(parsed, ease);
    }
    // A refused name must leave the output as it was. OutBack is not the first enum value, so a
    // reset to 0 would be noticed.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(TryParseEase("outexpo", untouched));
    EXPECT_FALSE(TryParseEase("OutBounce", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

} // namespace engine
