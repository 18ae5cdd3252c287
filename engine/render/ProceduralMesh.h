#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Mesh;
class MeshFilter;

// A mesh that a component rebuilds whole from its own lists each time they change (the groove, the roll):
// made once, dynamic, given to the filter, then refilled in place with the vertices, one index list per
// sub-mesh in order, the texture coordinates and recalculated normals. The lists are copied into the mesh's
// own storage, so a rebuild allocates nothing once the mesh has held lists as long. A mesh the filter held
// before (a template's placeholder, maybe shared) is only let go, never freed.
// `unchangedVertices`: an owner that changes its lists only at their ends may say how many of the first
// vertices have, since the last upload, kept their positions, their triangles and their triangles' corners
// (see Mesh::RecalculateNormals(size_t)); only the normals after them are recalculated. Ignored for a mesh
// made by this call.
void UploadProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter& filter, const std::string& name,
                          const std::vector<Vector3>& vertices,
                          std::initializer_list<const std::vector<int>*> subMeshTriangles,
                          const std::vector<Vector2>& uvs, size_t unchangedVertices = 0);
// Takes the mesh off the filter when it still holds it and frees it; nothing without a mesh.
void ReleaseProceduralMesh(std::shared_ptr<Mesh>& mesh, MeshFilter* filter);

} // namespace engine
