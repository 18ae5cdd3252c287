#pragma once

// Printing and tolerance checks for math types in tests.

#include "engine/math/Color.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds the printers by argument-dependent lookup: they live in the types' own namespace.
namespace engine
{

inline void PrintTo(const Vector2& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Color32& c, std::ostream* os)
{
    *os << "Color32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

} // namespace engine

namespace engine::testing
{

// Every component of actual within tolerance of expected.
template <typename V>
::testing::AssertionResult ComponentsNear(const V& actual, const V& expected, float tolerance)
{
    for (int i = 0; i < V::kDimensions; ++i)
    {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
        {
            ::testing::Message message;
            message << "component " << i << ": got " << ::testing::PrintToString(actual) << ", expected "
                    << ::testing::PrintToString(expected) << " within " << tolerance;
            return ::testing::AssertionFailure(message);
        }
    }
    return ::testing::AssertionSuccess();
}

// Euler angles each in [0, 360) and within toleranceDegrees of expected, measured the short way round (so
// 359.9999 is near 0).
inline ::testing::AssertionResult EulerAnglesNear(const Vector3& actual, const Vector3& expected,
                                                  float toleranceDegrees)
{
    for (int i = 0; i < 3; ++i)
    {
        const bool inRange = actual[i] >= 0.0f && actual[i] < 360.0f;
        if (!inRange || !(std::fabs(DeltaAngle(actual[i], expected[i])) <= toleranceDegrees))
        {
            return ::testing::AssertionFailure()
                   << "angle " << i << ": got " << ::testing::PrintToString(actual) << ", expected "
                   << ::testing::PrintToString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// The same rotation (q and -q alike) within toleranceDegrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 1e-3f)
{
    const float angle = Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << angle
                                         << " degrees from " << ::testing::PrintToString(expected);
}

} // namespace engine::testing
