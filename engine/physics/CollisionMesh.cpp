#include "engine/physics/CollisionMesh.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace engine
{

namespace
{

// The faces of the computed hull as planes facing out, from the input points at its corners; none when a
// face is too thin to give a direction (the hull is then treated as having no faces).
std::vector<CollisionMesh::Plane> FacePlanes(const btConvexHullComputer& computer,
                                             std::span<const Vector3> points, const Vector3& centre)
{
    std::vector<CollisionMesh::Plane> planes;
    planes.reserve(static_cast<size_t>(computer.faces.size()));
    const auto corner = [&](int vertex)
    { return points[static_cast<size_t>(computer.original_vertex_index[vertex])]; };
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const Vector3 a = corner(first->getSourceVertex());
        const Vector3 b = corner(first->getTargetVertex());
        const Vector3 c = corner(first->getNextEdgeOfFace()->getTargetVertex());
        Vector3 normal = Vector3::Cross(b - a, c - a);
        const float length = normal.Magnitude();
        if (!(length > 1e-12f))
            return {};
        normal = normal / length;
        if (Vector3::Dot(normal, centre - a) > 0)
            normal = -normal;
        planes.push_back({normal, Vector3::Dot(normal, a)});
    }
    return planes;
}

// How far `point` lies outside the planes (negative inside).
float DistanceOutside(const std::vector<CollisionMesh::Plane>& planes, const Vector3& point)
{
    float farthest = -1e30f;
    for (const CollisionMesh::Plane& plane : planes)
        farthest = std::max(farthest, Vector3::Dot(plane.normal, point) - plane.offset);
    return farthest;
}

} // namespace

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
    // The input points themselves, not the computer's rounded copies: a hull found again from these corners
    // and more points must not drift.
    hull.vertices.reserve(static_cast<size_t>(computer.original_vertex_index.size()));
    Vector3 sum;
    for (int i = 0; i < computer.original_vertex_index.size(); ++i)
    {
        hull.vertices.push_back(points[static_cast<size_t>(computer.original_vertex_index[i])]);
        sum = sum + hull.vertices.back();
    }
    hull.hullPlanes = FacePlanes(computer, points, sum / static_cast<float>(hull.vertices.size()));
    return hull;
}

CollisionMesh CollisionMesh::GrownBy(std::span<const Vector3> added, float tolerance) const
{
    std::vector<Vector3> points = vertices;
    for (const Vector3& point : added)
        if (hullPlanes.empty() || DistanceOutside(hullPlanes, point) > tolerance)
            points.push_back(point);
    if (hullCorners && points.size() == vertices.size())
        return *this;
    return ConvexHullOf(points);
}

} // namespace engine
