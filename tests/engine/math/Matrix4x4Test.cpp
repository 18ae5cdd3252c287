/*
 * Tests the matrix layout and its transform operations against one shared translation, rotation
 * and scale. The fixture builds that matrix once per test, and the tests compare it with the same
 * steps done by vector and quaternion, or with numbers worked by hand. Products and inverses are
 * compared column by column with a tolerance, while copied elements are compared exactly. The last
 * test uses a projective matrix, where w is no longer 1.
 */
#include "engine/math/Matrix4x4.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine
{

using testing::ComponentsNear;

namespace
{

::testing::AssertionResult MatricesNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance)
{
    for (int column = 0; column < 4; ++column)
    {
        ::testing::AssertionResult result =
            ComponentsNear(actual.GetColumn(column), expected.GetColumn(column), tolerance);
        // Stops at the first bad column and adds its number to the component message from
        // ComponentsNear.
        if (!result)
            return result << " in column " << column;
    }
    return ::testing::AssertionSuccess();
}

class Matrix4x4Test : public ::testing::Test
{
protected:
    const Vector3 m_Position{1.0f, -2.0f, 3.0f};
    const Quaternion m_Rotation = Quaternion::Euler(0, 90, 0);
    const Vector3 m_Scale{2.0f, 3.0f, 4.0f};
    // Members are initialised in declaration order, so this one must stay below the three it
    // reads.
    const Matrix4x4 m_Trs = Matrix4x4::TRS(m_Position, m_Rotation, m_Scale);
};

} // namespace

TEST_F(Matrix4x4Test, StoresColumnMajorWithTheTranslationInTheLastColumn)
{
    const Matrix4x4 translation = Matrix4x4::Translate({5.0f, 6.0f, 7.0f});
    // Element (row, column) sits at column * 4 + row, so the translation fills 12 to 14.
    const float* values = translation.Data();
    EXPECT_EQ(values[12], 5.0f);
    EXPECT_EQ(values[13], 6.0f);
    EXPECT_EQ(values[14], 7.0f);
    EXPECT_EQ(values[15], 1.0f);
    EXPECT_TRUE(Vector3::ExactlyEquals(m_Trs.GetPosition(), m_Position));
    // The row comes first: (3, 0) would read the bottom row instead.
    EXPECT_EQ(m_Trs(0, 3), m_Position.x);
    // The cast drops the unused value; only the exception for row 4 matters.
    EXPECT_THROW((void)m_Trs(4, 0), std::logic_error);
    EXPECT_TRUE(Matrix4x4() == Matrix4x4::Identity());
}

TEST_F(Matrix4x4Test, TrsScalesThenRotatesThenTranslates)
{
    const Vector3 point{1.0f, 1.0f, 1.0f};
    const Vector3 expected = m_Position + m_Rotation * Vector3::Scale(m_Scale, point);
    EXPECT_TRUE(ComponentsNear(m_Trs.MultiplyPoint3x4(point), expected, 1e-5f));
    EXPECT_TRUE(ComponentsNear(m_Trs.MultiplyPoint(point), expected, 1e-5f));
    // Worked: (1, 1, 1) scaled to (2, 3, 4); +z goes to +x and +x to -z, so (4, 3, -2); plus the position.
    EXPECT_TRUE(ComponentsNear(m_Trs.MultiplyPoint3x4(point), {5.0f, 1.0f, 1.0f}, 1e-5f));
    // Leaves out the translation, so the result is the point's result minus m_Position.
    EXPECT_TRUE(ComponentsNear(m_Trs.MultiplyVector(point), {4.0f, 3.0f, -2.0f}, 1e-5f));
    // Column 2 is where the z axis goes: scaled by 4, then turned to +x, with w = 0 as for a
    // direction.
    EXPECT_TRUE(ComponentsNear(m_Trs.GetColumn(2), {4.0f, 0.0f, 0.0f, 0.0f}, 1e-6f));
}

TEST_F(Matrix4x4Test, ProductMatchesApplyingRightThenLeft)
{
    const Matrix4x4 other =
        Matrix4x4::TRS({0.0f, 5.0f, 0.0f}, Quaternion::Euler(30, 0, 10), {1.0f, 1.0f, 2.0f});
    const Vector3 point{0.5f, -1.0f, 2.0f};
    EXPECT_TRUE(ComponentsNear((m_Trs * other).MultiplyPoint(point),
                               m_Trs.MultiplyPoint(other.MultiplyPoint(point)), 1e-5f));
    EXPECT_TRUE(MatricesNear(Matrix4x4::Translate(m_Position) * Matrix4x4::Rotate(m_Rotation) *
                                 Matrix4x4::Scale(m_Scale),
                             m_Trs, 1e-6f));
}

TEST_F(Matrix4x4Test, InverseUndoesTheTransform)
{
    EXPECT_TRUE(MatricesNear(m_Trs.Inverse() * m_Trs, Matrix4x4::Identity(), 1e-5f));
    const Vector3 point{7.0f, 8.0f, -9.0f};
    EXPECT_TRUE(
        ComponentsNear(m_Trs.Inverse().MultiplyPoint3x4(m_Trs.MultiplyPoint3x4(point)), point, 1e-4f));
    // Flattening y cannot be undone, so a singular matrix yields the zero matrix instead of an
    // exception.
    EXPECT_TRUE(Matrix4x4::Scale({1.0f, 0.0f, 1.0f}).Inverse() == Matrix4x4::Zero());
}

TEST_F(Matrix4x4Test, DeterminantIsTheVolumeScale)
{
    // 2 * 3 * 4 = 24; rotation and translation leave the volume alone. A mirror makes the sign
    // negative, as the next check shows.
    EXPECT_NEAR(m_Trs.Determinant(), 24.0f, 1e-4f);
    EXPECT_NEAR(Matrix4x4::Scale({-1.0f, 1.0f, 1.0f}).Determinant(), -1.0f, 1e-6f);
    EXPECT_EQ(Matrix4x4::Zero().Determinant(), 0.0f);
}

TEST_F(Matrix4x4Test, TransposeSwapsRowsAndColumns)
{
    const Matrix4x4 transposed = m_Trs.Transpose();
    // Transposing only moves elements, so no tolerance is needed.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Vector4::ExactlyEquals(transposed.GetRow(i), m_Trs.GetColumn(i)));
    EXPECT_TRUE(transposed.Transpose() == m_Trs);
}

TEST_F(Matrix4x4Test, MultiplyPointDividesByW)
{
    // A matrix whose bottom row copies z into w: the point comes out divided by its depth.
    Matrix4x4 projective;
    projective.SetColumn(2, {0.0f, 0.0f, 1.0f, 1.0f});
    // A default matrix is the identity, so its bottom-right 1 must be cleared; otherwise w would
    // be z + 1 = 3 for the point below.
    projective.SetColumn(3, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(ComponentsNear(projective.MultiplyPoint({2.0f, 4.0f, 2.0f}), {1.0f, 2.0f, 1.0f}, 1e-6f));
    // Ignores the bottom row, so nothing is divided.
    EXPECT_TRUE(ComponentsNear(projective.MultiplyPoint3x4({2.0f, 4.0f, 2.0f}), {2.0f, 4.0f, 2.0f}, 1e-6f));
    // w = 0: no divide, no infinities.
    EXPECT_TRUE(ComponentsNear(projective.MultiplyPoint({2.0f, 4.0f, 0.0f}), {2.0f, 4.0f, 0.0f}, 1e-6f));
    // The plain product returns w = 2 and leaves the divide to the caller.
    EXPECT_TRUE(
        ComponentsNear(projective * Vector4(2.0f, 4.0f, 2.0f, 1.0f), {2.0f, 4.0f, 2.0f, 2.0f}, 1e-6f));
}

} // namespace engine
