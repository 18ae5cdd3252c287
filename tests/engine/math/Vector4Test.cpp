/*
 * Checks the four-component vector in a single test, chiefly that w takes part in arithmetic,
 * indexing, length and equality like the other components.
 */
#include "engine/math/Vector4.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine
{

using testing::ComponentsNear;

TEST(Vector4Test, ArithmeticIndexingAndConversions)
{
    Vector4 v(Vector3{1.0f, 2.0f, 3.0f}, 1.0f);
    // Each component is doubled and then raised by one, w included: 1 * 2 + 1 = 3.
    EXPECT_TRUE(Vector4::ExactlyEquals(v * 2.0f + Vector4::One(), {3.0f, 5.0f, 7.0f, 3.0f}));
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_THROW(v[4], std::logic_error);
    EXPECT_TRUE(Vector3::ExactlyEquals(Vector3(v), {1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Vector4::Dot(v, v), 15.0f);
    EXPECT_TRUE(ComponentsNear(Vector4{0, 0, 3, 4}.Normalized(), {0, 0, 0.6f, 0.8f}, 1e-6f));
    // Only w is set, and its length of 1e-5 still counts as zero.
    EXPECT_TRUE(Vector4::ExactlyEquals(Vector4{0, 0, 0, 1e-5f}.Normalized(), Vector4::Zero()));
    EXPECT_TRUE(v == Vector4(1.0f, 2.0f, 3.0f, 1.0f + 5e-6f));
}

} // namespace engine
