#pragma once

// Four-component float vector: homogeneous points (w = 1) and directions (w = 0), matrix columns, shader
// parameters. Has no direction constants (no axis of a 4D vector means "up"), only Zero and One.
//
// Normalising a vector of length 1e-5 or less gives zero. operator== is approximate (squared distance below
// 1e-10); ExactlyEquals compares bit for bit. The shared operations come from VectorOperations in
// VectorCommon.h.

#include "engine/base/Assert.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorCommon.h"

#include <string>

namespace engine
{

struct Vector4 : VectorOperations<Vector4>
{
    static constexpr int kDimensions = 4;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }
    // (v.x, v.y, v.z, wValue): w = 1 for a point, 0 for a direction.
    constexpr explicit Vector4(const Vector3& v, float wValue = 0.0f) : x(v.x), y(v.y), z(v.z), w(wValue) {}
    // (x, y, z): drops w without dividing by it.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    // Component by index (0 = x ... 3 = w); any other index is a broken invariant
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
        case 3:
            return w;
        }
        ENGINE_ASSERT(false, "Vector4 index " + std::to_string(index) + " out of range");
        return x;
    }
    float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }

    static constexpr float Dot(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
};

// A plain block of floats: arrays of Vector4 can be handed to GL as they are.
static_assert(sizeof(Vector4) == 4 * sizeof(float));

} // namespace engine
