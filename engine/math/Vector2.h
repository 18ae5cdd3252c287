#pragma once

// Two-component float vector (screen and UI positions, 2D directions).
//
// Conventions: +x right, +y up; angles in degrees. Normalising a vector of length 1e-5 or less gives zero.
// operator== is approximate (squared distance below 1e-10), the way game code compares positions;
// ExactlyEquals compares bit for bit. Conversions to and from Vector3 live in Vector3.h. The operations
// shared with the other vectors (lengths, Lerp, MoveTowards, Angle, Project, Reflect, ClampMagnitude,
// Scale, Min, Max, Distance) come from VectorOperations in VectorCommon.h.

#include "engine/base/Assert.h"
#include "engine/math/VectorCommon.h"

#include <string>

namespace engine
{

struct Vector2 : VectorOperations<Vector2>
{
    static constexpr int kDimensions = 2;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    // Component by index (0 = x, 1 = y); any other index is a broken invariant
    // (ENGINE_ASSERT), after which x stands in.
    float& operator[](int index)
    {
        switch (index)
        {
        case 0:
            return x;
        case 1:
            return y;
        }
        ENGINE_ASSERT(false, "Vector2 index " + std::to_string(index) + " out of range");
        return x;
    }
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // Angle in degrees, positive when the turn from -> to goes from +x towards +y (counter-clockwise).
    static float SignedAngle(const Vector2& from, const Vector2& to)
    {
        return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
    }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
};

// A plain block of floats: arrays of Vector2 can be handed to GL as they are.
static_assert(sizeof(Vector2) == 2 * sizeof(float));

} // namespace engine
