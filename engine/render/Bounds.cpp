/*
 * Builds, grows, tests and moves axis-aligned boxes. Growing goes through the minimum and maximum
 * corners and back to centre and extents, so rounding can shift the faces slightly.
 */
#include "engine/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

Vector3 ComponentMin(const Vector3& a, const Vector3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 ComponentMax(const Vector3& a, const Vector3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

} // namespace

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max)
{
    // Per axis, min 2 and max 6 give centre 4 and extents 2. The order is not checked: a min above
    // max gives negative extents, and Contains is then false for every point.
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

void Bounds::Encapsulate(const Vector3& point)
{
    *this = FromMinMax(ComponentMin(Min(), point), ComponentMax(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other)
{
    *this = FromMinMax(ComponentMin(Min(), other.Min()), ComponentMax(Max(), other.Max()));
}

bool Bounds::Contains(const Vector3& point) const
{
    // Faces count as inside, so a box of zero size still contains its centre.
    const Vector3 min = Min();
    const Vector3 max = Max();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

Bounds Bounds::Transformed(const Matrix4x4& matrix) const
{
    // The extents of the moved box are the absolute matrix applied to the extents (no corner loop needed).
    const Vector3 movedCenter = matrix.MultiplyPoint3x4(center);
    Vector3 movedExtents;
    for (int row = 0; row < 3; ++row)
    {
        // A 45 degree turn about z takes extents (1, 1, 1) to about (1.41, 1.41, 1). Without the
        // absolute values, terms of opposite sign would cancel and the box would be too small.
        float sum = 0.0f;
        for (int column = 0; column < 3; ++column)
            sum += std::fabs(matrix(row, column)) * extents[column];
        movedExtents[row] = sum;
    }
    return {movedCenter, movedExtents};
}

} // namespace engine
