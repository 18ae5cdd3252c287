#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{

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
    // Every triangle is still walked, but only those that use a recalculated vertex are computed.
    void RecalculateNormals(size_t firstVertex);
    // The box around every vertex (centre and extents 0 for an empty mesh). Done by SetVertices too.
    void RecalculateBounds();
    const Bounds& GetBounds() const { return m_Bounds; }
    void SetBounds(const Bounds& bounds);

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
    // The error of SetTriangles for these indices on `subMesh`, logged; false when they are acceptable.
    template <typename Index> bool RefuseTriangles(std::span<const Index> indices, int subMesh) const;
    template <typename Index> void AssignTriangles(std::span<const Index> indices, int subMesh);

    std::string m_Name;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_UV;
    std::vector<Color> m_Colors;
    std::vector<std::vector<uint32_t>> m_SubMeshes;
    Bounds m_Bounds;
    bool m_Dynamic = false;
    bool m_Released = false;
    uint64_t m_Serial = 0;
    uint64_t m_Version = 1;
};

} // namespace engine
