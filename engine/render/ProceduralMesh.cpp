/*
 * Keeps one dynamic mesh per owner: the first upload makes it, later ones refill its tail, and a
 * release detaches it, frees it and nulls the owner's pointer so that another upload starts
 * afresh.
 */
#include "engine/render/ProceduralMesh.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <span>

namespace engine
{

void UploadProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter& filter, const std::string& name,
                          const std::vector<Vector3>& vertices,
                          std::initializer_list<SubMeshTail> subMeshTriangles,
                          const std::vector<Vector2>& uvs, size_t keptVertices)
{
    if (!mesh)
    {
        mesh = Mesh::Create(name);
        // Set only here, from the first upload's number of index lists.
        mesh->SetSubMeshCount(static_cast<int>(subMeshTriangles.size()));
        mesh->MarkDynamic();
    }
    if (filter.GetMesh() != mesh)
        filter.SetMesh(mesh);
    // A new mesh holds nothing to keep: ReplaceTail cuts the kept counts to what it holds.
    mesh->ReplaceTail(keptVertices, vertices, uvs,
                      std::span<const SubMeshTail>(subMeshTriangles.begin(), subMeshTriangles.size()));
}

void ReleaseProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter* filter)
{
    if (!mesh)
        return;
    // Detach before freeing; a different mesh on the filter stays there.
    if (filter && filter->GetMesh() == mesh)
        filter->SetMesh(nullptr);
    mesh->Release();
    mesh.reset();
}

} // namespace engine
