#pragma once

// Critically damped smoothing towards a moving target (camera follow, UI values, angles).
//
// One step, for current c, target t, velocity v, smooth time s, max speed m and frame time dt:
//   s = max(0.0001, s); w = 2 / s; x = w * dt; k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3);
//   d = c - t, clamped to [-m s, m s] (vectors: its length clamped to m s); t' = c - d;
//   q = (v + w d) dt; v' = (v - w q) k; result = t' + (d + q) k.
// If the result passes the original target t (floats: (t - c > 0) == (result > t); vectors:
// Dot(t - c, result - t) > 0), the result is t and v' = (result - t) / dt, i.e. 0.
// A frame time of 0 or less returns c and leaves v unchanged.
//
// ARGUMENT ORDER: (current, target, velocity, smoothTime, deltaTime, maxSpeed): the frame time comes BEFORE
// the optional max speed. velocity is the caller's state, read and written each step; smoothTime is roughly
// the time in seconds to reach the target; maxSpeed is in units (degrees for angles) per second.

#include "engine/math/MathFunctions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

// The whole vector is stepped at once (its length is clamped, the overshoot test is on the direction), not
// each component on its own.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = kInfinity);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = kInfinity);

// SmoothDamp in degrees towards current + DeltaAngle(current, target), the shortest way round. The result is
// not wrapped (350 towards 10 goes through 360, not back through 180).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = kInfinity);

} // namespace engine
