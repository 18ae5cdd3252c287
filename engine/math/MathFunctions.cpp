/*
 * Implements wrapping, stepping, comparing and rounding of floats. The angle functions build on
 * each other: DeltaAngle wraps a difference with Repeat, and MoveTowardsAngle and LerpAngle apply
 * that shortest turn to the starting angle.
 */
#include "engine/math/MathFunctions.h"

#include <algorithm>

namespace engine
{

float Repeat(float t, float length)
{
    if (length == 0.0f)
        return 0.0f;
    // Floor rounds down for negative t too, so Repeat(-10, 360) is 370 less than nothing wrapped:
    // -10 + 360 = 350.
    const float wrapped = t - std::floor(t / length) * length;
    return length > 0.0f ? Clamp(wrapped, 0.0f, length) : Clamp(wrapped, length, 0.0f);
}

float PingPong(float t, float length)
{
    const float wrapped = Repeat(t, length * 2.0f);
    // The distance from the peak folds the second half back: t = 5 with length 3 gives 3 - |5 - 3|
    // = 1.
    return length - std::fabs(wrapped - length);
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = DeltaAngle(current, target);
    // Lands on the target's equivalent nearest to current: from 350 towards 10 with a step of 30
    // the result is 370.
    if (-maxDelta < delta && delta < maxDelta)
        return current + delta;
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

bool Approximately(float a, float b)
{
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float Round(float value)
{
    const float lower = std::floor(value);
    const float fraction = value - lower;
    if (fraction < 0.5f)
        return lower;
    if (fraction > 0.5f)
        return lower + 1.0f;
    // An exact half takes the even neighbour. For -2.5, lower is -3 and fmod gives -1, so the
    // result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int RoundToInt(float value)
{
    return static_cast<int>(Round(value));
}

int FloorToInt(float value)
{
    return static_cast<int>(std::floor(value));
}

int CeilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace engine
