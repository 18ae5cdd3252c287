/*
 * Checks the plain linear remap and the variant that rounds down to steps, including inputs that
 * would break a simple division or an integer conversion.
 */
#include "foundation/tech/Arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foundation::testing
{
namespace
{
using TavrinPackages::Tech::Arithmetic;

TEST(ArithmeticTest, RemapIsLinearAndUnclamped)
{
    EXPECT_FLOAT_EQ(Arithmetic::Remap(5, 0, 10, 100, 200), 150);
    // 20 lies one input range beyond the maximum, so the result runs one output range past 200.
    EXPECT_FLOAT_EQ(Arithmetic::Remap(20, 0, 10, 100, 200), 300);
    EXPECT_FLOAT_EQ(Arithmetic::Remap(0, 0, 10, 1, -1), 1);
}

struct SteppedCase
{
    float value, minIn, maxIn, minOut, maxOut, step, expected;
};

TEST(ArithmeticTest, SteppedRemapFloorsToAMultipleOfTheStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Steps are counted from minOut, not from 0. In the third row 2 maps to an offset of 20, which
    // holds no full step of 25, so the result is 10. In the first row the offset 70 holds two
    // steps and gives 50.
    const SteppedCase cases[] = {
        {7, 0, 10, 0, 100, 25, 50},
        {10, 0, 10, 0, 100, 25, 100},
        {2, 0, 10, 10, 110, 25, 10},
        {-1, 0, 10, 0, 100, 25, -25}, // floored toward minus infinity
        {7, 0, 10, 0, 100, 0, 0},     // a step of 0: minOut
        {7, 5, 5, 3, 100, 25, 3},     // an empty input range: minOut
        {nan, 0, 10, 0, 100, 25, 0},
        {1e30f, 0, 1, 0, 1, 1, static_cast<float>(std::numeric_limits<int>::max())},
    };
    for (const SteppedCase& c : cases)
        EXPECT_FLOAT_EQ(Arithmetic::Remap(c.value, c.minIn, c.maxIn, c.minOut, c.maxOut, c.step), c.expected)
            << c.value << " step " << c.step;
}

} // namespace
} // namespace foundation::testing
