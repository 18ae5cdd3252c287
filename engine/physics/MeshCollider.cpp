/*
 * Turns a CollisionMesh into a Bullet shape: the convex hull of its scaled vertices, or the
 * triangles themselves under a bounding tree. The setters only store the new value and announce it
 * through ShapeChanged; the geometry is made in BuildShape, which is given the scale and may be
 * told to use a hull. The arrays behind a triangle shape are kept in the same ColliderShape as the
 * shape that reads them.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

ENGINE_REGISTER_TYPE(MeshCollider, "engine.MeshCollider")
{
    MeshCollider::DescribeFields(type);
}

void MeshCollider::DescribeFields(TypeBuilder<MeshCollider>& type)
{
    type.Field("convex", &MeshCollider::m_Convex);
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh)
{
    m_Mesh = std::move(mesh);
    ShapeChanged(true);
}

void MeshCollider::SetConvex(bool convex)
{
    if (convex == m_Convex)
        return;
    m_Convex = convex;
    // The mesh stays the same, so false is passed here, where SetMesh passes true to have the
    // collider's pairs forgotten.
    ShapeChanged(false);
}

namespace
{

void BuildHull(ColliderShape& out, const CollisionMesh& mesh, const Vector3& scale)
{
    auto hull = std::make_unique<btConvexHullShape>();
    // The false puts off the bounds update, which recalcLocalAabb then does once for all points.
    for (const Vector3& vertex : mesh.vertices)
        hull->addPoint(ToBullet(Vector3::Scale(vertex, scale)), false);
    hull->recalcLocalAabb();
    // Drops points inside the hull, which would slow each support query; pointless when the mesh
    // holds only corners.
    if (!mesh.hullCorners)
        hull->optimizeConvexHull();
    out.shape = std::move(hull);
}

// Copies the triangles that name existing vertices; returns false when none does.
bool BuildTriangles(ColliderShape& out, const CollisionMesh& mesh, const Vector3& scale)
{
    out.vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& vertex : mesh.vertices)
    {
        const Vector3 scaled = Vector3::Scale(vertex, scale);
        out.vertices.insert(out.vertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    const size_t vertexCount = mesh.vertices.size();
    // An incomplete last triple is ignored: with 7 indices, t takes 0 and 3, and 6 fails because 8
    // < 7 is false.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        out.indices.insert(out.indices.end(),
                           {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (out.indices.empty())
        return false;
    // Bullet keeps these pointers and copies nothing, so both arrays must be complete by now and
    // must neither grow nor be freed while the shape lives.
    out.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
    return true;
}

} // namespace

void MeshCollider::BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const
{
    if (!m_Mesh || m_Mesh->vertices.empty())
        return;
    // A dynamic body cannot carry triangles: it gets the hull (a body is often made dynamic first and
    // kinematic a moment later, so this is not reported).
    if (m_Convex || convexOnly)
    {
        BuildHull(out, *m_Mesh, scale);
        return;
    }
    if (!BuildTriangles(out, *m_Mesh, scale))
        Log::Error("MeshCollider on '{}': the mesh has no valid triangle", GetGameObject().GetName());
}

} // namespace engine
