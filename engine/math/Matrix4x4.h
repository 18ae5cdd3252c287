#pragma once

// 4x4 float matrix, stored column-major (element (row, column) at index column * 4 + row), the layout GL
// expects. Vectors are columns: M * v; TRS = translation * rotation * scale, so a point is scaled, then
// rotated, then moved. Left-handed world as everywhere in engine/math; projection matrices for the
// renderer's GL convention are built in the renderer, not here.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <array>

namespace engine
{

class Matrix4x4
{
public:
    // The identity matrix.
    Matrix4x4();

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Zero();
    static Matrix4x4 FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3);
    // translation * rotation * scale (rotation assumed unit).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& position)
    {
        return TRS(position, Quaternion::Identity(), Vector3::One());
    }
    static Matrix4x4 Rotate(const Quaternion& rotation)
    {
        return TRS(Vector3::Zero(), rotation, Vector3::One());
    }
    static Matrix4x4 Scale(const Vector3& scale)
    {
        return TRS(Vector3::Zero(), Quaternion::Identity(), scale);
    }

    float operator()(int row, int column) const { return m_Values[Index(row, column)]; }
    float& operator()(int row, int column) { return m_Values[Index(row, column)]; }
    // The 16 values in column-major order; valid while the matrix lives.
    const float* Data() const { return m_Values.data(); }

    // Column or row 0..3 (any other index is a broken invariant: ENGINE_ASSERT).
    Vector4 GetColumn(int column) const;
    void SetColumn(int column, const Vector4& value);
    Vector4 GetRow(int row) const;
    // The translation part: column 3 without w.
    Vector3 GetPosition() const { return Vector3(ColumnAt(3)); }

    // The inverse; the zero matrix when this one is singular (determinant exactly 0).
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Point with the projective divide by the resulting w (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Point through the upper 3x4 part only (affine matrices: faster, no divide).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Direction through the upper 3x3 part: no translation.
    Vector3 MultiplyVector(const Vector3& direction) const;

    // Exact, element by element.
    bool operator==(const Matrix4x4& o) const { return m_Values == o.m_Values; }

private:
    // Inline for the common case; an index outside 0..3 goes to the checked path.
    static int Index(int row, int column)
    {
        if (static_cast<unsigned>(row) > 3 || static_cast<unsigned>(column) > 3)
            return CheckedIndex(row, column);
        return column * 4 + row;
    }
    static int CheckedIndex(int row, int column);
    // Column c as a vector, without checks: for the matrix's own loops over 0..3.
    Vector4 ColumnAt(int c) const
    {
        return {m_Values[c * 4], m_Values[c * 4 + 1], m_Values[c * 4 + 2], m_Values[c * 4 + 3]};
    }
    void SetColumnAt(int c, const Vector4& value)
    {
        m_Values[c * 4] = value.x;
        m_Values[c * 4 + 1] = value.y;
        m_Values[c * 4 + 2] = value.z;
        m_Values[c * 4 + 3] = value.w;
    }

    std::array<float, 16> m_Values;
};

} // namespace engine
