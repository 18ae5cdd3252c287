#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

#include <memory>

namespace engine
{

// A collider of triangles: the convex hull of the mesh's vertices when convex, else the triangles themselves
// (a surface, for static colliders and kinematic bodies; on a dynamic body the hull is used and a warning
// logged). Without a mesh it takes no part in contacts or queries.
class MeshCollider final : public Collider
{
    ENGINE_TYPE(MeshCollider, Collider)
public:
    const std::shared_ptr<const CollisionMesh>& GetMesh() const { return m_Mesh; }
    // Replaces the mesh (may be null) and forgets the collider's pairs, so an overlap that remains enters
    // again. May be called at any time, including from a contact callback (applies after it).
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool IsConvex() const { return m_Convex; }
    void SetConvex(bool convex);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<MeshCollider>& type);

protected:
    void BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const override;

private:
    std::shared_ptr<const CollisionMesh> m_Mesh;
    bool m_Convex = false;
};

} // namespace engine
