#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine
{

// Geometry for a mesh collider, in the collider object's local units: vertices and triangles (three indices
// per triangle into `vertices`). Shared, immutable once handed to a collider.
struct CollisionMesh
{
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    // The vertices are already the corners of their convex hull (ConvexHullOf): a convex collider takes
    // them as they are.
    bool hullCorners = false;

    size_t TriangleCount() const { return indices.size() / 3; }

    // The corners of the convex hull of `points`, without triangles: a convex collider makes the same shape
    // from them as from all the points, and the hull of a grown set is the hull of these corners and the
    // points added since. Points that span no volume are kept as they are.
    static CollisionMesh ConvexHullOf(std::span<const Vector3> points);
};

} // namespace engine
