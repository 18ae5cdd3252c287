/*
 * Checks the two-component vector against small hand-worked values, such as 3-4-5 triangles. Exact
 * comparison is used where the arithmetic has no rounding or an input should come back unchanged,
 * and a tolerance elsewhere.
 */
#include "engine/math/Vector2.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine
{

using testing::ComponentsNear;

TEST(Vector2Test, ArithmeticIndexingAndEquality)
{
    Vector2 v{1.0f, 2.0f};
    // (1, 2) - (0.5, 0.5) = (0.5, 1.5), and dividing by 0.5 gives (1, 3). These values are exact
    // in binary, so the exact comparison holds.
    v -= Vector2{0.5f, 0.5f};
    v /= 0.5f;
    EXPECT_TRUE(Vector2::ExactlyEquals(v, {1.0f, 3.0f}));
    EXPECT_EQ(v[1], 3.0f);
    EXPECT_THROW(v[2], std::logic_error);
    // Equality tolerates a squared distance of about 2.5e-11 but not the 4e-10 two lines below.
    EXPECT_TRUE(v == Vector2(1.0f + 5e-6f, 3.0f));
    EXPECT_FALSE(Vector2::ExactlyEquals(v, {1.0f + 5e-6f, 3.0f}));
    EXPECT_TRUE(v != Vector2(1.0f + 2e-5f, 3.0f));
}

TEST(Vector2Test, NormalizeThresholdAndLength)
{
    // A length of 1e-5 counts as zero, so the result is the zero vector and not a unit vector made
    // from noise.
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2{0.0f, 1e-5f}.Normalized(), Vector2::Zero()));
    EXPECT_TRUE(ComponentsNear(Vector2{3.0f, 4.0f}.Normalized(), {0.6f, 0.8f}, 1e-6f));
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector2Test, SignedAngleIsCounterClockwisePositive)
{
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
    // The turn goes the shorter way round, 135 degrees clockwise; Angle drops the sign.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), {-1.0f, -1.0f}), -135.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Right(), {-1.0f, -1.0f}), 135.0f);
}

TEST(Vector2Test, MovementAndClampingHelpers)
{
    EXPECT_TRUE(ComponentsNear(Vector2::MoveTowards({0, 0}, {3, 4}, 1.0f), {0.6f, 0.8f}, 1e-6f));
    // The step equals the distance of 5, so the target is returned exactly.
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2::MoveTowards({0, 0}, {3, 4}, 5.0f), {3, 4}));
    EXPECT_TRUE(ComponentsNear(Vector2::ClampMagnitude({3, 4}, 1.0f), {0.6f, 0.8f}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector2::Lerp({0, 0}, {2, 4}, 5.0f), {2, 4}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector2::LerpUnclamped({0, 0}, {2, 4}, 1.5f), {3, 6}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Vector2::Reflect({1, -1}, Vector2::Up()), {1, 1}, 1e-6f));
    // The length of the second vector cancels out: 10 / 25 * 5 = 2.
    EXPECT_TRUE(ComponentsNear(Vector2::Project({2, 3}, {5, 0}), {2, 0}, 1e-6f));
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2::Min({1, 5}, {2, -1}), {1, -1}));
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2::Max({1, 5}, {2, -1}), {2, 5}));
    EXPECT_TRUE(Vector2::ExactlyEquals(Vector2::Scale({1, 5}, {2, -1}), {2, -5}));
}

} // namespace engine
