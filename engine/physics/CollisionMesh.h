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
    // A face of a hull: the points p with Dot(normal, p) <= offset are on its inner side.
    struct Plane
    {
        Vector3 normal;
        float offset = 0;
    };

    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    // The vertices are already the corners of their convex hull (ConvexHullOf): a convex collider takes
    // them as they are.
    bool hullCorners = false;
    // The hull's faces, when it has a volume (ConvexHullOf).
    std::vector<Plane> hullPlanes;

    size_t TriangleCount() const { return indices.size() / 3; }

    // The corners of the convex hull of `points` (the input points themselves), without triangles, and its
    // faces: a convex collider makes the same shape from them as from all the points. Points that span no
    // volume are kept as they are.
    static CollisionMesh ConvexHullOf(std::span<const Vector3> points);
    // The hull of this hull's corners and `added`, leaving out the added points that lie no more than
    // `tolerance` outside this hull: the solid stays within `tolerance` of the exact hull however often it
    // grows, and its corners stay few when the points keep landing on its surface. Without faces, the exact
    // hull of the corners and `added`.
    CollisionMesh GrownBy(std::span<const Vector3> added, float tolerance) const;
};

} // namespace engine
