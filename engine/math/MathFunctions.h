#pragma once

// Scalar helpers the game's numbers depend on.
//
// Conventions:
// - Angles are in degrees unless a name says radians.
// - Rounding (Round, RoundToInt) is half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. Floor and ceiling are the
//   usual ones.
// - kEpsilon is the smallest positive NORMAL float (1.17549435e-38f, FLT_MIN), not FLT_EPSILON: it is the
//   "anything above zero" threshold, used where a value only has to be non-zero. Approximately() is the
//   relative comparison for floats that went through arithmetic.
// - Lerp clamps t to [0, 1]; LerpUnclamped does not.

#include <cmath>
#include <limits>

namespace engine
{

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1.17549435e-38f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kNegativeInfinity = -std::numeric_limits<float>::infinity();

// value limited to [min, max]; when min > max the result is min for values below min and max otherwise.
constexpr float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

constexpr int Clamp(int value, int min, int max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

constexpr float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}

// a + (b - a) * t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t)
{
    return LerpUnclamped(a, b, Clamp01(t));
}

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// t - floor(t / length) * length: t wrapped into [0, length) for a positive length (the result is kept within
// [0, length] against float rounding). A length of 0 gives 0.
float Repeat(float t, float length);

// t bounced between 0 and length: 0 -> 0, length -> length, 2 * length -> 0.
float PingPong(float t, float length);

// current moved towards target by at most maxDelta, never past it. A negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);

// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

// MoveTowards for angles in degrees: takes the shortest way round; the result is not wrapped.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Lerp for angles in degrees along the shortest way round (t clamped); the result is not wrapped.
float LerpAngle(float a, float b, float t);

// True when a and b are equal up to a relative tolerance of 1e-6 (or 8 * kEpsilon near zero).
bool Approximately(float a, float b);

// 1 for values >= 0 (zero included), -1 otherwise.
constexpr float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Nearest integer value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float Round(float value);
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

} // namespace engine
