/*
 * Turns the mesh found on the same object into draws, one per sub-mesh that has both triangles and
 * a material, and gives the world box of that mesh. The mesh is looked up anew at each call, so
 * one swapped in the filter counts from the next call on.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(MeshRenderer, "engine.MeshRenderer") {}

const Mesh* MeshRenderer::DrawnMesh() const
{
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->GetMesh().get() : nullptr;
}

Bounds MeshRenderer::GetBounds() const
{
    const Mesh* mesh = DrawnMesh();
    if (!mesh)
        return {GetTransform().GetPosition(), Vector3::Zero()};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(DrawList& list) const
{
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->VertexCount() == 0)
        return;
    const Matrix4x4 localToWorld = GetTransform().LocalToWorldMatrix();
    const auto& materials = GetSharedMaterials();
    // Stops at the shorter of the two lists: 3 sub-meshes with 2 slots give indices 0 and 1.
    const int count = std::min(mesh->SubMeshCount(), static_cast<int>(materials.size()));
    for (int subMesh = 0; subMesh < count; ++subMesh)
    {
        const Material* material = materials[static_cast<size_t>(subMesh)].get();
        if (material && !mesh->Triangles(subMesh).empty())
            AddShadowedDraw(list, {mesh, subMesh, material, localToWorld});
    }
}

} // namespace engine
