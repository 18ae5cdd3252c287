/*
 * Builds, combines and applies 4x4 transforms. Most operations work on whole columns through the
 * unchecked column helpers, while indices from callers pass CheckIndex first. Inverse and
 * determinant are handed to GLM, which shares the column-major layout, so values cross over in
 * storage order without a transpose.
 */
#include "engine/math/Matrix4x4.h"

#include "engine/base/Assert.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <string>

namespace engine
{

namespace
{

glm::mat4 ToGlm(const Matrix4x4& matrix)
{
    return glm::make_mat4(matrix.Data());
}

Matrix4x4 FromGlm(const glm::mat4& matrix)
{
    const float* v = glm::value_ptr(matrix);
    const auto column = [v](int c) { return Vector4(v[c * 4], v[c * 4 + 1], v[c * 4 + 2], v[c * 4 + 3]); };
    return Matrix4x4::FromColumns(column(0), column(1), column(2), column(3));
}

// Clamped into 0..3 after the assertion, so a handler that returns still reads inside the matrix.
int CheckIndex(int index)
{
    ENGINE_ASSERT(index >= 0 && index <= 3,
                  "Matrix4x4 row or column " + std::to_string(index) + " out of range");
    return index < 0 ? 0 : (index > 3 ? 3 : index);
}

} // namespace

Matrix4x4::Matrix4x4() : m_Values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

int Matrix4x4::CheckedIndex(int row, int column)
{
    return CheckIndex(column) * 4 + CheckIndex(row);
}

Matrix4x4 Matrix4x4::Zero()
{
    // Default construction gives the identity, so its ones have to be overwritten.
    Matrix4x4 result;
    result.m_Values.fill(0.0f);
    return result;
}

Matrix4x4 Matrix4x4::FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
{
    Matrix4x4 result;
    result.SetColumnAt(0, c0);
    result.SetColumnAt(1, c1);
    result.SetColumnAt(2, c2);
    result.SetColumnAt(3, c3);
    return result;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // The rotation's columns are the rotated axes, written out from the unit quaternion.
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    // Terms hold only for a unit quaternion; another length would distort the axes. For 90 degrees
    // about y, y and w are both about 0.7071, so yy and wy are 0.5: right becomes (0, 0, -1) and
    // forward (1, 0, 0).
    const Vector3 right(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy));
    const Vector3 up(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx));
    const Vector3 forward(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy));
    // Scaling whole columns applies the scale along the object's own axes, before the rotation.
    // The zeros and the final 1 keep the bottom row at (0, 0, 0, 1), as MultiplyPoint3x4 expects.
    return FromColumns(Vector4(right * scale.x, 0.0f), Vector4(up * scale.y, 0.0f),
                       Vector4(forward * scale.z, 0.0f), Vector4(position, 1.0f));
}

Vector4 Matrix4x4::GetColumn(int column) const
{
    return ColumnAt(CheckIndex(column));
}

void Matrix4x4::SetColumn(int column, const Vector4& value)
{
    SetColumnAt(CheckIndex(column), value);
}

Vector4 Matrix4x4::GetRow(int row) const
{
    const int r = CheckIndex(row);
    // Elements of one row lie four apart in column-major storage.
    return {m_Values[r], m_Values[4 + r], m_Values[8 + r], m_Values[12 + r]};
}

Matrix4x4 Matrix4x4::Inverse() const
{
    // The inverse divides by the determinant, so an exact 0, as from a scale of 0 on one axis, has
    // to leave early. A tiny non-zero determinant is still inverted and can give very large
    // values.
    if (Determinant() == 0.0f)
        return Zero();
    return FromGlm(glm::inverse(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::Transpose() const
{
    return FromColumns(GetRow(0), GetRow(1), GetRow(2), GetRow(3));
}

float Matrix4x4::Determinant() const
{
    return glm::determinant(ToGlm(*this));
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    // Each column of the product is this matrix applied to the matching column of o, so (A * B) *
    // v transforms v by B first and then by A.
    return FromColumns(*this * o.ColumnAt(0), *this * o.ColumnAt(1), *this * o.ColumnAt(2),
                       *this * o.ColumnAt(3));
}

Vector4 Matrix4x4::operator*(const Vector4& v) const
{
    return ColumnAt(0) * v.x + ColumnAt(1) * v.y + ColumnAt(2) * v.z + ColumnAt(3) * v.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const
{
    const Vector4 result = *this * Vector4(point, 1.0f);
    const Vector3 xyz(result);
    // With w = 2 the point (4, 6, 8) becomes (2, 3, 4). A w of 0 has no finite point, so the
    // undivided xyz is returned.
    return result.w != 0.0f ? xyz / result.w : xyz;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const
{
    // The bottom row is ignored, so the result matches MultiplyPoint only when that row is (0, 0,
    // 0, 1).
    return MultiplyVector(point) + GetPosition();
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& direction) const
{
    // Leaving out column 3 drops the translation. Scale still applies, so a unit direction may
    // come out with another length.
    return Vector3(ColumnAt(0) * direction.x + ColumnAt(1) * direction.y + ColumnAt(2) * direction.z);
}

} // namespace engine
