/*
 * Compares vectors and lists of vectors in tests and prints the coordinates of those that differ.
 * The list check relies on the vectors' own ==, while the single check takes a distance.
 */
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace course::testing
{

inline std::string Text(const engine::Vector3& v)
{
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}
inline std::string Text(const engine::Vector2& v)
{
    return fmt::format("({}, {})", v.x, v.y);
}

// Point lists compared point by point (within the vectors' own tolerance), naming the first that differ.
template <typename Point>
void ExpectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected, const char* what)
{
    // Stops before the loop when the sizes differ, since it indexes both lists. It leaves only
    // this helper; the calling test runs on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i] == expected[i])
            << what << " " << i << ": " << Text(actual[i]) << ", expected " << Text(expected[i]);
}

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, const char* what,
                       float tolerance = 1e-4f)
{
    // Measures straight-line distance, not each axis, and a distance equal to the tolerance
    // passes.
    EXPECT_LE(engine::Vector3::Distance(actual, expected), tolerance)
        << what << ": " << Text(actual) << ", expected " << Text(expected);
}

} // namespace course::testing
