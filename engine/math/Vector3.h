#pragma once

// Three-component float vector: positions, directions, Euler angles, scales.
//
// Conventions: left-handed world, +x right, +y up, +z forward; angles in degrees. Cross uses the usual
// component formula, which in this frame gives Cross(Right, Up) == Forward and Cross(Up, Forward) == Right.
// SignedAngle is positive for the turn a positive rotation about the axis makes (about +y: +z towards +x).
// Normalising a vector of length 1e-5 or less gives zero. operator== is approximate (squared distance below
// 1e-10), the way game code compares positions; ExactlyEquals compares bit for bit. The operations shared
// with the other vectors (lengths, Lerp, MoveTowards, Angle, Project, Reflect, ClampMagnitude, Scale, Min,
// Max, Distance) come from VectorOperations in VectorCommon.h.

#include "engine/base/Assert.h"
#include "engine/math/Vector2.h"
#include "engine/math/VectorCommon.h"

#include <string>

namespace engine
{

struct Vector3 : VectorOperations<Vector3>
{
    static constexpr int kDimensions = 3;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    // (v.x, v.y, zValue).
    constexpr explicit Vector3(const Vector2& v, float zValue = 0.0f) : x(v.x), y(v.y), z(zValue) {}
    // (x, y): drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }

    // Component by index (0 = x, 1 = y, 2 = z); any other index is a broken invariant
    // (ENGINE_ASSERT), after which x stands in.
    float& operator[](int index)
    {
        switch (index)
        {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        }
        ENGINE_ASSERT(false, "Vector3 index " + std::to_string(index) + " out of range");
        return x;
    }
    float operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }

    static constexpr float Dot(const Vector3& a, const Vector3& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Angle(from, to), negative when the turn from -> to is a negative rotation about axis (the sign of
    // Dot(axis, Cross(from, to)); a zero sign counts as positive).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
    {
        return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
    }
    // v with its part along planeNormal (need not be unit) removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
    {
        return v - Project(v, planeNormal);
    }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
};

// A plain block of floats: arrays of Vector3 can be handed to GL as they are.
static_assert(sizeof(Vector3) == 3 * sizeof(float));

} // namespace engine
