#pragma once

// Rotation as a unit quaternion (x, y, z, w).
//
// Conventions:
// - Left-handed world, +x right, +y up, +z forward; angles in degrees.
// - A positive rotation about +y turns +z towards +x, about +x turns +y towards +z, about +z turns +x
//   towards +y (Euler(0, 90, 0) * Forward == Right).
// - Euler(x, y, z) applies the rotation about z first, then about x, then about y: qy * qx * qz.
// - EulerAngles() reads each angle back in [0, 360). At the poles (x = 90 or 270) the z angle is read as 0
// and
//   the whole turn about the vertical goes to y, so Euler(EulerAngles()) is always the same rotation.
// - (a * b) applies b first, then a; q * v rotates v.
// - operator== is approximate (Dot > 1 - 1e-6, i.e. the same components within rounding); use Angle to ask
//   whether two quaternions are the same rotation up to sign.

#include "engine/math/Vector3.h"

namespace engine
{

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation about z by zDegrees, then about x by xDegrees, then about y by yDegrees.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation, each in [0, 360); see the header comment for the poles.
    Vector3 EulerAngles() const;

    // Rotation by angleDegrees about axis (need not be unit); identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // The angle in [0, 360] and unit axis of this rotation; the axis is Right when the angle is 0.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    // The rotation that maps +z to forward and +y as close to up as possible. Identity for a zero forward;
    // when forward and up are parallel, the shortest rotation from +z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // The shortest rotation that turns the direction from into the direction to (180 degrees about some
    // perpendicular axis when they are opposite); identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // The opposite rotation (conjugate over squared length); identity for a zero quaternion.
    static Quaternion Inverse(const Quaternion& q);
    // This quaternion scaled to unit length; identity when it is (nearly) zero.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees, [0, 180], of the rotation that takes a to b (q and -q count as the same rotation).
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the shorter arc; t outside [0, 1] extrapolates.
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1]. Cheaper than Slerp, not
    // at constant angular speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // from turned towards to by at most maxDegreesDelta, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
    static constexpr bool ExactlyEquals(const Quaternion& a, const Quaternion& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

// Composition: the result applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v rotated by q (q assumed unit).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v)
{
    const Vector3 axis{q.x, q.y, q.z};
    const Vector3 twiceCross = Vector3::Cross(axis, v) * 2.0f;
    return v + twiceCross * q.w + Vector3::Cross(axis, twiceCross);
}

} // namespace engine
