#include "engine/physics/CollisionMesh.h"

#include "engine/physics/BulletConvert.h"

#include <LinearMath/btConvexHullComputer.h>

namespace engine
{

CollisionMesh CollisionMesh::ConvexHullOf(std::span<const Vector3> points)
{
    CollisionMesh hull;
    if (points.empty())
        return hull;
    btConvexHullComputer computer;
    computer.compute(&points.front().x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), 0,
                     0);
    if (computer.vertices.size() == 0)
    {
        hull.vertices.assign(points.begin(), points.end());
        return hull;
    }
    hull.hullCorners = true;
    hull.vertices.reserve(static_cast<size_t>(computer.vertices.size()));
    // The input points themselves, not the computer's rounded copies: a hull found again from these corners
    // and more points must not drift.
    for (int i = 0; i < computer.original_vertex_index.size(); ++i)
        hull.vertices.push_back(points[static_cast<size_t>(computer.original_vertex_index[i])]);
    return hull;
}

} // namespace engine
