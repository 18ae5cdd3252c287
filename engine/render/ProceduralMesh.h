#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class MeshFilter;

// A mesh that a component rebuilds from its own lists each time they change (the groove, the roll): made
// once, dynamic, given to the filter, then refilled in place with the vertices, one index list per sub-mesh
// in order, the texture coordinates and recalculated normals. The lists are copied into the mesh's own
// storage, so a rebuild allocates nothing once the mesh has held lists as long. A mesh the filter held
// before (a template's placeholder, maybe shared) is only let go, never freed.
// An owner that changes its lists only at their ends says, in `keptVertices` and each sub-mesh's `kept`, how
// many of the first vertices (positions and uvs) and indices are as it last uploaded them: only the rest is
// checked and copied (Mesh::ReplaceTail). The mesh is then exactly what uploading the whole lists gives.
// Kept counts are ignored for a mesh made by this call.
void UploadProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter& filter, const std::string& name,
                          const std::vector<Vector3>& vertices,
                          std::initializer_list<SubMeshTail> subMeshTriangles,
                          const std::vector<Vector2>& uvs, size_t keptVertices = 0);
// Takes the mesh off the filter when it still holds it and frees it; nothing without a mesh.
void ReleaseProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter* filter);

} // namespace engine
