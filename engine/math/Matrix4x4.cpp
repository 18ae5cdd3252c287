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
    Matrix4x4 result;
    const float* values = glm::value_ptr(matrix);
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
            result(row, column) = values[column * 4 + row];
    }
    return result;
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

int Matrix4x4::Index(int row, int column)
{
    return CheckIndex(column) * 4 + CheckIndex(row);
}

Matrix4x4 Matrix4x4::Zero()
{
    Matrix4x4 result;
    result.m_Values.fill(0.0f);
    return result;
}

Matrix4x4 Matrix4x4::FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
{
    Matrix4x4 result;
    result.SetColumn(0, c0);
    result.SetColumn(1, c1);
    result.SetColumn(2, c2);
    result.SetColumn(3, c3);
    return result;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // The rotation's columns are the rotated axes.
    return FromColumns(Vector4(rotation * Vector3::Right() * scale.x, 0.0f),
                       Vector4(rotation * Vector3::Up() * scale.y, 0.0f),
                       Vector4(rotation * Vector3::Forward() * scale.z, 0.0f), Vector4(position, 1.0f));
}

Vector4 Matrix4x4::GetColumn(int column) const
{
    return {(*this)(0, column), (*this)(1, column), (*this)(2, column), (*this)(3, column)};
}

void Matrix4x4::SetColumn(int column, const Vector4& value)
{
    for (int row = 0; row < 4; ++row)
        (*this)(row, column) = value[row];
}

Vector4 Matrix4x4::GetRow(int row) const
{
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

Matrix4x4 Matrix4x4::Inverse() const
{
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
    return FromColumns(*this * o.GetColumn(0), *this * o.GetColumn(1), *this * o.GetColumn(2),
                       *this * o.GetColumn(3));
}

Vector4 Matrix4x4::operator*(const Vector4& v) const
{
    return GetColumn(0) * v.x + GetColumn(1) * v.y + GetColumn(2) * v.z + GetColumn(3) * v.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const
{
    const Vector4 result = *this * Vector4(point, 1.0f);
    const Vector3 xyz(result);
    return result.w != 0.0f ? xyz / result.w : xyz;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const
{
    return MultiplyVector(point) + GetPosition();
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& direction) const
{
    return Vector3(GetColumn(0) * direction.x + GetColumn(1) * direction.y + GetColumn(2) * direction.z);
}

} // namespace engine
