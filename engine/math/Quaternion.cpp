#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine
{

namespace
{

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Below this cosine of the x angle the rotation is read as lying on a pole (about 0.00006 degrees from it).
constexpr double kPoleCosine = 1e-6;
// Slerp falls back to a normalised lerp when the arc is this close to zero (cosine of the half angle).
constexpr double kSlerpLinearCosine = 0.9995;

// An angle in degrees wrapped into [0, 360) as a float: a value that rounds up to 360 reads as 0, and -0
// reads as 0.
float WrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    return (result >= 360.0f || result == 0.0f) ? 0.0f : result;
}

struct DoubleQuaternion
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// q scaled to unit length; identity for a zero quaternion.
DoubleQuaternion Unit(const DoubleQuaternion& q)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length == 0.0)
        return {};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

DoubleQuaternion UnitInDouble(const Quaternion& q)
{
    return Unit({q.x, q.y, q.z, q.w});
}

Quaternion ToFloat(const DoubleQuaternion& q)
{
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

// The rotation whose matrix has the given orthonormal columns (right, up, forward).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward)
{
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    DoubleQuaternion q;
    if (trace > 0.0)
    {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return ToFloat(q).Normalized();
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    // qy * qx * qz multiplied out, in double precision.
    const double hx = xDegrees * kRadiansPerDegree * 0.5;
    const double hy = yDegrees * kRadiansPerDegree * 0.5;
    const double hz = zDegrees * kRadiansPerDegree * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return ToFloat({cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                    cy * cx * cz + sy * sx * sz});
}

Vector3 Quaternion::EulerAngles() const
{
    // Rotation matrix of qy * qx * qz: m12 = -sin x, (m02, m22) = cos x (sin y, cos y),
    // (m10, m11) = cos x (sin z, cos z). On a pole z is set to 0 and y is read from (m00, m20).
    const DoubleQuaternion q = UnitInDouble(*this);
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    const double cosX = std::hypot(m10, m11);
    const double angleX = std::atan2(-m12, cosX);
    double angleY = 0.0;
    double angleZ = 0.0;
    if (cosX > kPoleCosine)
    {
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    }
    else
    {
        angleY = std::atan2(-m20, m00);
    }
    return {WrapDegrees(angleX * kDegreesPerRadian), WrapDegrees(angleY * kDegreesPerRadian),
            WrapDegrees(angleZ * kDegreesPerRadian)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis)
{
    const Vector3 unitAxis = axis.Normalized();
    if (unitAxis.SqrMagnitude() == 0.0f)
        return Identity();
    const double half = angleDegrees * kRadiansPerDegree * 0.5;
    const double s = std::sin(half);
    return ToFloat({unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)});
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const
{
    const DoubleQuaternion q = UnitInDouble(*this);
    const double sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angleDegrees = static_cast<float>(2.0 * std::atan2(sine, q.w) * kDegreesPerRadian);
    if (sine < 1e-9)
    {
        axis = Vector3::Right();
        return;
    }
    axis = Vector3{static_cast<float>(q.x / sine), static_cast<float>(q.y / sine),
                   static_cast<float>(q.z / sine)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 unitForward = forward.Normalized();
    if (unitForward.SqrMagnitude() == 0.0f)
        return Identity();
    const Vector3 right = Vector3::Cross(up.Normalized(), unitForward).Normalized();
    if (right.SqrMagnitude() == 0.0f)
        return FromToRotation(Vector3::Forward(), unitForward);
    return FromBasis(right, Vector3::Cross(unitForward, right), unitForward);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f)
        return Identity();
    const float cosine = Vector3::Dot(a, b);
    if (cosine < -1.0f + 1e-6f)
    {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    // The half-way quaternion: (a x b, 1 + a . b) normalised is the rotation by the angle between them.
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    const float sqrLength = Dot(q, q);
    if (sqrLength < kEpsilon)
        return Identity();
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::Normalized() const
{
    const float length = std::sqrt(Dot(*this, *this));
    if (length <= detail::kNormalizeThreshold)
        return Identity();
    return {x / length, y / length, z / length, w / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    // The relative rotation conj(a) * b, in double: its vector part has length |sin(angle / 2)| and its
    // scalar part |cos(angle / 2)| (both scaled by |a| |b|, which atan2 cancels).
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    const double vx = double(a.w) * b.x - double(b.w) * a.x - (double(a.y) * b.z - double(a.z) * b.y);
    const double vy = double(a.w) * b.y - double(b.w) * a.y - (double(a.z) * b.x - double(a.x) * b.z);
    const double vz = double(a.w) * b.z - double(b.w) * a.z - (double(a.x) * b.y - double(a.y) * b.x);
    const double sine = std::sqrt(vx * vx + vy * vy + vz * vz);
    return static_cast<float>(2.0 * std::atan2(sine, std::fabs(dot)) * kDegreesPerRadian);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    const DoubleQuaternion p = UnitInDouble(a);
    DoubleQuaternion q = UnitInDouble(b);
    double cosine = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    if (cosine < 0.0)
    {
        q = {-q.x, -q.y, -q.z, -q.w};
        cosine = -cosine;
    }
    double weightP = 1.0 - t;
    double weightQ = t;
    if (cosine < kSlerpLinearCosine)
    {
        const double theta = std::acos(cosine);
        const double sine = std::sin(theta);
        weightP = std::sin((1.0 - t) * theta) / sine;
        weightQ = std::sin(t * theta) / sine;
    }
    const DoubleQuaternion blend{weightP * p.x + weightQ * q.x, weightP * p.y + weightQ * q.y,
                                 weightP * p.z + weightQ * q.z, weightP * p.w + weightQ * q.w};
    return ToFloat(Unit(blend));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    const float clamped = Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - clamped;
    const float wb = clamped * sign;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

} // namespace engine
