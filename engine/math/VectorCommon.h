#pragma once

// What Vector2, Vector3 and Vector4 share, written once: a base that each vector type V derives from as
// VectorOperations<V>. V supplies kDimensions, operator[], Dot, +, -, * float and / float; the base adds
// lengths, normalising, approximate equality, compound assignment and the common statics. The base has no
// data, so a vector stays a plain block of floats (sizeof(Vector3) == 12).
//
// Normalising a vector of length 1e-5 or less gives zero. operator== is approximate: squared distance below
// 1e-10, the way game code compares positions; ExactlyEquals compares component by component.

#include "engine/math/MathFunctions.h"

#include <cmath>

namespace engine
{

namespace detail
{

// Lengths at or below this normalise to zero.
inline constexpr float kNormalizeThreshold = 1e-5f;
// operator== on vectors and colours: squared distance below this counts as equal.
inline constexpr float kEqualSqrDistance = 1e-10f;

} // namespace detail

template <typename V> struct VectorOperations
{
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    constexpr float SqrMagnitude() const { return V::Dot(Self(), Self()); }
    // Unit vector in the same direction; zero when the length is 1e-5 or less.
    V Normalized() const
    {
        const float length = Magnitude();
        return length > detail::kNormalizeThreshold ? Self() / length : V{};
    }
    void Normalize() { MutableSelf() = Normalized(); }

    constexpr V& operator+=(const V& o) { return MutableSelf() = Self() + o; }
    constexpr V& operator-=(const V& o) { return MutableSelf() = Self() - o; }
    constexpr V& operator*=(float s) { return MutableSelf() = Self() * s; }
    constexpr V& operator/=(float s) { return MutableSelf() = Self() / s; }

    friend bool operator==(const V& a, const V& b)
    {
        return (a - b).SqrMagnitude() < detail::kEqualSqrDistance;
    }
    friend constexpr V operator*(float s, const V& v) { return v * s; }

    static bool ExactlyEquals(const V& a, const V& b)
    {
        for (int i = 0; i < V::kDimensions; ++i)
        {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    static float Distance(const V& a, const V& b) { return (a - b).Magnitude(); }
    // a + (b - a) * t with t clamped to [0, 1].
    static V Lerp(const V& a, const V& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static V LerpUnclamped(const V& a, const V& b, float t) { return a + (b - a) * t; }

    // current moved towards target by at most maxDistanceDelta, never past it.
    static V MoveTowards(const V& current, const V& target, float maxDistanceDelta)
    {
        const V toTarget = target - current;
        const float distance = toTarget.Magnitude();
        if (distance == 0.0f || distance <= maxDistanceDelta)
            return target;
        return current + toTarget / distance * maxDistanceDelta;
    }

    // v shortened to maxLength if it is longer.
    static V ClampMagnitude(const V& v, float maxLength)
    {
        const float sqrLength = v.SqrMagnitude();
        if (sqrLength <= maxLength * maxLength)
            return v;
        return v / std::sqrt(sqrLength) * maxLength;
    }

    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero. Computed in double so that
    // small angles keep their precision.
    static float Angle(const V& from, const V& to)
    {
        double dot = 0.0;
        double fromSqr = 0.0;
        double toSqr = 0.0;
        for (int i = 0; i < V::kDimensions; ++i)
        {
            dot += double(from[i]) * double(to[i]);
            fromSqr += double(from[i]) * double(from[i]);
            toSqr += double(to[i]) * double(to[i]);
        }
        const double denominator = std::sqrt(fromSqr * toSqr);
        if (denominator < 1e-15)
            return 0.0f;
        const double cosine = std::fmax(-1.0, std::fmin(1.0, dot / denominator));
        return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
    }

    // The part of v along onNormal (need not be unit); zero for a zero normal.
    static V Project(const V& v, const V& onNormal)
    {
        const float sqrLength = onNormal.SqrMagnitude();
        if (sqrLength < kEpsilon)
            return V{};
        return onNormal * (V::Dot(v, onNormal) / sqrLength);
    }

    // direction mirrored about the line or plane whose unit normal is given.
    static V Reflect(const V& direction, const V& normal)
    {
        return direction - normal * (2.0f * V::Dot(normal, direction));
    }

    // Component-wise product, minimum and maximum.
    static V Scale(const V& a, const V& b)
    {
        return ComponentWise(a, b, [](float x, float y) { return x * y; });
    }
    static V Min(const V& a, const V& b)
    {
        return ComponentWise(a, b, [](float x, float y) { return x < y ? x : y; });
    }
    static V Max(const V& a, const V& b)
    {
        return ComponentWise(a, b, [](float x, float y) { return x > y ? x : y; });
    }

private:
    constexpr const V& Self() const { return static_cast<const V&>(*this); }
    constexpr V& MutableSelf() { return static_cast<V&>(*this); }

    template <typename Op> static V ComponentWise(const V& a, const V& b, Op op)
    {
        V result;
        for (int i = 0; i < V::kDimensions; ++i)
            result[i] = op(a[i], b[i]);
        return result;
    }
};

} // namespace engine
