#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

// One sub-mesh's part of Mesh::ReplaceTail: its whole new index list, of which the first `kept` entries are
// those the sub-mesh already holds.
struct SubMeshTail
{
    std::span<const int> indices;
    size_t kept = 0;
};

// A triangle mesh in its local space: per-vertex positions, normals, texture coordinates and colours, and one
// or more sub-meshes, each a list of 32-bit vertex indices taken three at a time (one material slot per
// sub-mesh). Meshes are assets, shared through std::shared_ptr; they outlive the renderers that draw them.
//
// Winding: the front face of a triangle (v0, v1, v2) is the side toward which (v1 - v0) x (v2 - v0) points
// in the left-handed world (seen from the front, its corners run clockwise on screen). Back faces are culled.
//
// Every change bumps Version(), which back ends compare to re-upload only what changed; Serial() names the
// mesh for their caches and is never reused.
class Mesh
{
public:
    explicit Mesh(std::string name = "Mesh");
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh")
    {
        return std::make_shared<Mesh>(std::move(name));
    }

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // Positions in local units. Recomputes the local bounds. Normals, UVs and colours of another length are
    // ignored when drawing (a back end then uses (0, 0, 0), (0, 0) and white) until they are set again.
    // The setters of this block take a list to move in, or one to copy into the mesh's own storage, which
    // allocates nothing once the storage is large enough (a mesh rebuilt each frame from lists kept by its
    // owner).
    void SetVertices(std::vector<Vector3>&& vertices);
    void SetVertices(std::span<const Vector3> vertices);
    const std::vector<Vector3>& Vertices() const { return m_Vertices; }
    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }

    void SetNormals(std::vector<Vector3>&& normals);
    void SetNormals(std::span<const Vector3> normals);
    const std::vector<Vector3>& Normals() const { return m_Normals; }
    void SetUV(std::vector<Vector2>&& uv);
    void SetUV(std::span<const Vector2> uv);
    const std::vector<Vector2>& UV() const { return m_UV; }
    void SetColors(std::vector<Color>&& colors);
    void SetColors(std::span<const Color> colors);
    const std::vector<Color>& Colors() const { return m_Colors; }

    // The number of sub-meshes (at least 1). Growing adds empty ones; shrinking drops the last ones.
    void SetSubMeshCount(int count);
    int SubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    // Replaces one sub-mesh's indices. A count that is not a multiple of 3, an index past the vertices (or
    // negative) or a sub-mesh that does not exist logs an error and changes nothing. The list is moved in, or
    // copied (and converted) into the sub-mesh's own storage.
    void SetTriangles(std::vector<uint32_t>&& indices, int subMesh = 0);
    void SetTriangles(std::span<const uint32_t> indices, int subMesh = 0);
    void SetTriangles(std::span<const int> indices, int subMesh = 0);
    // Sub-mesh indices; an empty list for a sub-mesh that does not exist.
    const std::vector<uint32_t>& Triangles(int subMesh = 0) const;
    // Every sub-mesh's indices, in sub-mesh order.
    std::vector<uint32_t> AllTriangles() const;
    size_t IndexCount() const;

    // Each vertex's normal is the normalised sum of the (area-weighted) face normals of the triangles that
    // use that vertex index. Vertices that share a position but not an index keep separate normals, so a
    // cube built with 24 vertices gets one normal per face. Unused vertices get (0, 0, 0). Works in the
    // mesh's own normal storage: nothing is allocated once it holds as many normals as there are vertices.
    void RecalculateNormals();
    // The same normals for a mesh that changed only at its end (a procedural mesh rebuilt at each change),
    // recalculating only the vertices from `firstVertex` on and keeping the normals before it. The result
    // is that of RecalculateNormals() when no vertex before `firstVertex` has moved, gained or lost a
    // triangle, or seen a corner of one of its triangles move, since the normals were last recalculated.
    // Only the triangles from the first one that uses a recalculated vertex on are walked (the mesh keeps
    // the largest index of each run of triangles for that).
    void RecalculateNormals(size_t firstVertex);
    // The box around every vertex (centre and extents 0 for an empty mesh). Done by SetVertices too. The mesh
    // keeps the running box of each run of vertices, so the box of unchanged leading vertices is not walked
    // again.
    void RecalculateBounds();
    const Bounds& GetBounds() const { return m_Bounds; }
    void SetBounds(const Bounds& bounds);

    // For a mesh whose owner changes its lists only at their ends (the roll, the groove): the mesh ends as
    // SetVertices(vertices), SetTriangles(subMeshes[s].indices, s) for each given sub-mesh, SetUV(uv) and
    // RecalculateNormals() would leave it, but keeps the first `keptVertices` positions and uvs and the first
    // `subMeshes[s].kept` indices of each sub-mesh as it holds them, and copies only what follows from the
    // given lists, which are whole. Work and copies are proportional to the new data:
    // - only the new indices are checked (with SetTriangles' errors, logged, and then nothing changes); the
    //   kept ones against the new vertex count through the largest index the mesh keeps per run;
    // - the bounds grow from the kept vertices' running box;
    // - normals are recalculated from the first vertex that is new or a corner of a new or dropped triangle
    //   or of a kept triangle with a new corner, the rest kept; all are recalculated when the normals were
    //   not recalculated after the last other change (SetVertices, SetTriangles, SetNormals, ...).
    // A kept count longer than the mesh's list or the given one is cut to the shorter of the two (kept
    // indices also to whole triangles). Sub-meshes past the given ones are kept whole; more lists than
    // sub-meshes is an error. Colours are left as they are. The result is that of a whole rebuild when the
    // kept prefixes of the given lists hold what the mesh holds.
    void ReplaceTail(size_t keptVertices, std::span<const Vector3> vertices, std::span<const Vector2> uv,
                     std::span<const SubMeshTail> subMeshes);

    // A hint that the mesh changes often (the back end keeps its buffers in stream memory).
    void MarkDynamic() { m_Dynamic = true; }
    bool IsDynamic() const { return m_Dynamic; }

    // Drops every vertex and index (one empty sub-mesh remains).
    void Clear();
    // Frees the mesh's data now ("destroy at once"): the data is gone, the mesh draws nothing, and back ends
    // free their copies at their next frame. The object itself lives on while something holds it.
    void Release();
    bool IsReleased() const { return m_Released; }

    uint64_t Serial() const { return m_Serial; }
    uint64_t Version() const { return m_Version; }

private:
    void Touch() { ++m_Version; }
    // The error of `operation` for these indices on `subMesh` with `vertexCount` vertices, logged; false when
    // they are acceptable. `checkedFrom`: the indices before it are not looked at.
    template <typename Index>
    bool RefuseTriangles(const char* operation, std::span<const Index> indices, int subMesh,
                         size_t vertexCount, size_t checkedFrom = 0) const;
    template <typename Index> void AssignTriangles(std::span<const Index> indices, int subMesh);
    // Marks what a change of the vertices or of one sub-mesh's indices leaves stale.
    void VerticesChanged(size_t kept);
    void TrianglesChanged(int subMesh, size_t keptTriangles);
    // The largest index among the first `triangleCount` triangles of `subMesh` (0 for none).
    uint32_t LargestIndex(size_t subMesh, size_t triangleCount);
    // The first triangle of `subMesh` from which on a triangle may use a vertex from `firstVertex` on.
    size_t FirstTriangleReaching(size_t subMesh, uint32_t firstVertex);
    // The first vertex whose normal ReplaceTail changes: a replaced vertex or a corner of a new or dropped
    // triangle, or of a kept one with a replaced corner.
    uint32_t FirstTouchedVertex(size_t keptVertices, std::span<const SubMeshTail> subMeshes);

    std::string m_Name;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_UV;
    std::vector<Color> m_Colors;
    std::vector<std::vector<uint32_t>> m_SubMeshes;
    Bounds m_Bounds;
    // The running minimum and maximum corner after each run of vertices (runs of kRunLength) and the largest
    // index after each run of triangles of each sub-mesh; filled when needed, cut where the lists change.
    std::vector<std::pair<Vector3, Vector3>> m_RunBounds;
    std::vector<std::vector<uint32_t>> m_RunLargestIndex;
    // The normals are those RecalculateNormals() gives for the current lists.
    bool m_NormalsCurrent = true;
    bool m_Dynamic = false;
    bool m_Released = false;
    uint64_t m_Serial = 0;
    uint64_t m_Version = 1;
};

} // namespace engine
