/*
 * Moves a value towards a target with a velocity that the caller keeps between frames. One
 * template does the step for floats and vectors, and small overloads supply the two operations
 * that differ: limiting the distance and detecting overshoot. The angle version only picks a
 * nearer target first.
 */
#include "engine/math/Smoothing.h"

#include <algorithm>

namespace engine
{

namespace
{

float ClampChange(float change, float maxChange)
{
    return Clamp(change, -maxChange, maxChange);
}

template <typename V> V ClampChange(const V& change, float maxChange)
{
    return V::ClampMagnitude(change, maxChange);
}

// True when stepping from current to result went past target.
bool Passes(float current, float target, float result)
{
    return (target - current > 0.0f) == (result > target);
}

template <typename V> bool Passes(const V& current, const V& target, const V& result)
{
    // Positive once the result lies beyond the plane through target at right angles to the
    // direction of travel.
    return V::Dot(target - current, result - target) > 0.0f;
}

// The smoothing step for floats and vectors alike (see Smoothing.h for the formula).
template <typename T>
T SmoothDampStep(const T& current, const T& target, T& velocity, float smoothTime, float deltaTime,
                 float maxSpeed)
{
    // Written as a negation so that NaN also returns here; the division by deltaTime below needs a
    // positive value.
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x), the decay over this frame, and stays between 0 and 1 for positive x.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const T change = ClampChange(current - target, maxSpeed * smoothTime);
    // Equals target unless the distance was limited: from 0 to 100 with smoothTime 0.5 and
    // maxSpeed 20, change is -10 and this is 10.
    const T clampedTarget = current - change;
    const T q = (velocity + change * omega) * deltaTime;
    T newVelocity = (velocity - q * omega) * k;
    // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.1: omega is 2, k about 0.819, q is
    // -2, so the result is 10 - 12 * 0.819, about 0.17, and the velocity about 3.28.
    T result = clampedTarget + (change + q) * k;

    // Tested against the caller's target, not the limited one.
    if (Passes(current, target, result))
    {
        result = target;
        newVelocity = (result - target) / deltaTime;
    }
    velocity = newVelocity;
    return result;
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed)
{
    return SmoothDampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed)
{
    return SmoothDampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float deltaTime, float maxSpeed)
{
    return SmoothDampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed)
{
    // Passing target directly would make 350 to 10 a change of -340; the shortest difference makes
    // the goal 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime,
                      maxSpeed);
}

} // namespace engine
