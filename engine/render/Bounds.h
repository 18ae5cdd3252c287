#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine
{

// An axis-aligned box given by its centre and half-size (extents), in world units.
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }

    static Bounds FromMinMax(const Vector3& min, const Vector3& max);
    // Grows the box so that it holds `point` (or `other`).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    bool Contains(const Vector3& point) const;
    // The box around the eight corners of this one moved through `matrix` (an affine local-to-world matrix).
    Bounds Transformed(const Matrix4x4& matrix) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

} // namespace engine
