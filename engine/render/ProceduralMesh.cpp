#include "engine/render/ProceduralMesh.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <span>

namespace engine
{

void UploadProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter& filter, const std::string& name,
                          const std::vector<Vector3>& vertices,
                          std::initializer_list<const std::vector<int>*> subMeshTriangles,
                          const std::vector<Vector2>& uvs, size_t unchangedVertices)
{
    if (!mesh)
    {
        unchangedVertices = 0;
        mesh = Mesh::Create(name);
        mesh->SetSubMeshCount(static_cast<int>(subMeshTriangles.size()));
        mesh->MarkDynamic();
    }
    if (filter.GetMesh() != mesh)
        filter.SetMesh(mesh);
    mesh->SetVertices(std::span<const Vector3>(vertices));
    int subMesh = 0;
    for (const std::vector<int>* triangles : subMeshTriangles)
        mesh->SetTriangles(std::span<const int>(*triangles), subMesh++);
    mesh->SetUV(std::span<const Vector2>(uvs));
    mesh->RecalculateNormals(unchangedVertices);
}

void ReleaseProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter* filter)
{
    if (!mesh)
        return;
    if (filter && filter->GetMesh() == mesh)
        filter->SetMesh(nullptr);
    mesh->Release();
    mesh.reset();
}

} // namespace engine
