/*
 * Checks the three-component vector: arithmetic, approximate equality, products, angles,
 * projections and limits on length. The direction constants fix the axes as x right, y up and z
 * forward, and the cross product and signed angle expectations depend on that choice. Several
 * cases use zero or tiny vectors, where a plain division by length would give NaN or noise and a
 * defined result is expected instead.
 */
#include "engine/math/Vector3.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine
{

using testing::ComponentsNear;

TEST(Vector3Test, ArithmeticAndIndexing)
{
    Vector3 v{1.0f, 2.0f, 3.0f};
    v += Vector3{1.0f, 1.0f, 1.0f};
    v *= 2.0f;
    EXPECT_TRUE(Vector3::ExactlyEquals(v, {4.0f, 6.0f, 8.0f}));
    // Halving gives (2, 3, 4), and subtracting one from each component returns the starting
    // vector.
    EXPECT_TRUE(Vector3::ExactlyEquals(0.5f * v - Vector3::One(), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Vector3::ExactlyEquals(-v / 2.0f, {-2.0f, -3.0f, -4.0f}));
    v[2] = 9.0f;
    EXPECT_EQ(v[0], 4.0f);
    EXPECT_EQ(v.z, 9.0f);
    EXPECT_THROW(v[3] = 1.0f, std::logic_error);
    // The cast sends the call through read-only access, so both forms of indexing are checked,
    // this one with a negative index. The void cast discards the unused result.
    EXPECT_THROW((void)static_cast<const Vector3&>(v)[-1], std::logic_error);
}

// The limit applies to the squared distance and lies between the two values noted below. Equality
// like this is not transitive: small differences can add up across a chain of equal vectors.
TEST(Vector3Test, EqualityIsApproximateButExactlyEqualsIsNot)
{
    const Vector3 a{1.0f, 2.0f, 3.0f};
    const Vector3 nearA{1.0f + 5e-6f, 2.0f, 3.0f}; // squared distance 2.5e-11
    const Vector3 farA{1.0f + 2e-5f, 2.0f, 3.0f};  // squared distance 4e-10
    EXPECT_TRUE(a == nearA);
    EXPECT_FALSE(a != nearA);
    EXPECT_FALSE(Vector3::ExactlyEquals(a, nearA));
    EXPECT_TRUE(a != farA);
}

TEST(Vector3Test, NormalizeGivesZeroAtOrBelowTheThreshold)
{
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3{1e-5f, 0.0f, 0.0f}.Normalized(), Vector3::Zero()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Zero().Normalized(), Vector3::Zero()));
    // Just above the threshold the tiny vector is scaled up to full unit length.
    EXPECT_TRUE(ComponentsNear(Vector3{2e-5f, 0.0f, 0.0f}.Normalized(), Vector3::Right(), 1e-6f));
    Vector3 v{3.0f, 0.0f, 4.0f};
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.SqrMagnitude(), 25.0f);
    v.Normalize();
    EXPECT_TRUE(ComponentsNear(v, {0.6f, 0.0f, 0.8f}, 1e-6f));
}

TEST(Vector3Test, CrossFollowsTheComponentFormula)
{
    // Right, up and forward form a cycle: crossing any two in that order gives the third, and
    // swapping the operands would flip the sign.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up()));
    // The components are 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Cross({1, 2, 3}, {4, 5, 6}), {-3.0f, 6.0f, -3.0f}));
}

// The last case rules out taking the arccosine of a float: the cosine of 0.01 degrees is about 1 -
// 1.5e-8, which rounds to 1 and would give an angle of 0.
TEST(Vector3Test, AngleIsUnsignedInDegrees)
{
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {5, 5, 0}), 45.0f);
    // A zero vector has no direction, so the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Up()), 0.0f);
    // Small angles keep their precision: 0.01 degrees.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1.0f, 1.7453292e-4f, 0.0f}), 0.01f, 1e-5f);
}

struct SignedAngleCase
{
    Vector3 from;
    Vector3 to;
    // Only decides the sign; it need not have unit length or be perpendicular to the two vectors.
    Vector3 axis;
    float expected;
};

// The sign is that of the axis dotted with the cross product of from and to. Forward cross right
// is up, so the angle is +90 about up and -90 about down.
TEST(Vector3Test, SignedAngleIsPositiveForAPositiveRotationAboutTheAxis)
{
    const SignedAngleCase cases[] = {
        {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90.0f},
        {Vector3::Right(), Vector3::Forward(), Vector3::Up(), -90.0f},
        {Vector3::Forward(), Vector3::Right(), Vector3::Down(), -90.0f},
        {Vector3::Up(), Vector3::Forward(), Vector3::Right(), 90.0f},
        {Vector3::Right(), Vector3::Up(), Vector3::Forward(), 90.0f},
        {Vector3::Forward(), {1.0f, 0.0f, 1.0f}, Vector3::Up(), 45.0f},
        // The axis need only lean the right way.
        {Vector3::Forward(), Vector3::Left(), {0.2f, 1.0f, 0.3f}, -90.0f},
        // Parallel vectors: the sign of a zero cross product is positive.
        {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180.0f},
    };
    for (const SignedAngleCase& c : cases)
    {
        // Rows have no names, so a failure prints the two vectors to identify its row.
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-4f)
            << ::testing::PrintToString(c.from) << " -> " << ::testing::PrintToString(c.to);
    }
}

TEST(Vector3Test, ProjectionsAndReflection)
{
    const Vector3 v{2.0f, 3.0f, 4.0f};
    // The length of the direction does not matter: 30 / 100 * 10 = 3. ProjectOnPlane then returns
    // what is left of v once this part is taken away.
    EXPECT_TRUE(ComponentsNear(Vector3::Project(v, {0.0f, 10.0f, 0.0f}), {0.0f, 3.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector3::ProjectOnPlane(v, {0.0f, 10.0f, 0.0f}), {2.0f, 0.0f, 4.0f}, 1e-6f));
    // Projecting onto a zero vector gives zero, where the formula would divide by a squared length
    // of 0.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Project(v, Vector3::Zero()), Vector3::Zero()));
    EXPECT_TRUE(
        ComponentsNear(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::Up()), {1.0f, 1.0f, 0.0f}, 1e-6f));
}

TEST(Vector3Test, MoveTowardsAndClampMagnitudeLimitLength)
{
    EXPECT_TRUE(ComponentsNear(Vector3::MoveTowards(Vector3::Zero(), {0, 0, 10}, 4.0f), {0, 0, 4}, 1e-6f));
    // Only 1 unit remains and the step allows 4, so the result is the target itself, without
    // overshoot.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 4.0f), {0, 0, 10}));
    // Start and target coincide, so there is no direction to normalize and the point has to come
    // back unchanged.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 4.0f), {1, 1, 1}));
    // A length of 5 limited to 2.5 halves each component; the vector below is already under its
    // limit and stays exactly as it was.
    EXPECT_TRUE(ComponentsNear(Vector3::ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0.0f, 2.0f}, 1e-6f));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::ClampMagnitude({3, 0, 4}, 6.0f), {3, 0, 4}));
}

TEST(Vector3Test, LerpClampsButLerpUnclampedExtrapolates)
{
    const Vector3 a{0, 0, 0};
    const Vector3 b{10, 20, 30};
    EXPECT_TRUE(ComponentsNear(Vector3::Lerp(a, b, 0.5f), {5, 10, 15}, 1e-6f));
    // A fraction of 2 is clamped to 1 and stops at b, while the unclamped form goes on to twice
    // the distance, or backwards for a negative fraction.
    EXPECT_TRUE(ComponentsNear(Vector3::Lerp(a, b, 2.0f), b, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector3::LerpUnclamped(a, b, 2.0f), {20, 40, 60}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector3::LerpUnclamped(a, b, -1.0f), {-10, -20, -30}, 1e-6f));
}

TEST(Vector3Test, ComponentWiseHelpers)
{
    const Vector3 a{1, 5, -3};
    const Vector3 b{2, -1, -4};
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Min(a, b), {1, -1, -4}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Max(a, b), {2, 5, -3}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Scale(a, b), {2, -5, 12}));
    // The difference is (0, 3, 4), so the distance is 5.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 2.0f - 5.0f + 12.0f);
}

TEST(Vector3Test, DirectionConstantsMatchTheWorldAxes)
{
    // Compared exactly, because the approximate == would let a slightly wrong constant pass.
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Up(), {0, 1, 0}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Down(), {0, -1, 0}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Right(), {1, 0, 0}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Left(), {-1, 0, 0}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Forward(), {0, 0, 1}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3::Back(), {0, 0, -1}));
}

TEST(Vector3Test, ConvertsToAndFromVector2)
{
    const Vector3 fromPlane(Vector2{1.0f, 2.0f});
    // Without a given depth z becomes 0; the next case supplies it explicitly.
    EXPECT_TRUE(Vector3::ExactlyEquals(fromPlane, {1.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3(Vector2{1.0f, 2.0f}, 5.0f), {1.0f, 2.0f, 5.0f}));
    // Converting back discards z, so a round trip through Vector2 loses the depth.
    const Vector2 dropped(Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Vector2::ExactlyEquals(dropped, {1.0f, 2.0f}));
}

} // namespace engine
