/*
 * Builds the mesh of a curling strip one cross-section at a time. AddSection turns an angle,
 * radius, width and thickness into corner positions, extends the vertex and triangle lists between
 * a start cap and an end cap, and ends in RebuildMesh, which fills the uvs and uploads the lists.
 * The m_Kept counts link one upload to the next: they tell how much of each list the mesh already
 * holds unchanged, so code that shortens a list must lower its count before the next upload.
 */
#include "run/roll/SpiralMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/MathFunctions.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace run
{

ENGINE_REGISTER_TYPE(SpiralMesh, "run.SpiralMesh") {}

namespace
{

constexpr const char* kMeshName = "Spiral";
constexpr const char* kMissingComponentsError =
    "You need to associate all Mesh Components in order to draw the spiral";
constexpr int kCapVertexCount = 4;
constexpr int kCapIndexCount = 6;
// Each of the four corners is stored twice, once for each face it borders, so that neighbouring
// faces can carry different uvs.
constexpr int kSectionVertexCount = 8;
// Where a section's eight vertices begin: after the start cap.
constexpr int kFirstSectionVertex = kCapVertexCount;

// The section's corners in the roll's local space: (x, r sin a, r cos a) with a the stored angle.
struct Corners
{
    engine::Vector3 leftOuter, rightOuter, rightInner, leftInner;
};

// With angle 0 given to AddSection, the stored angle is -90: radius 1 and thickness 0.2 put the
// outer edge at y = -1.1 and the inner one at y = -0.9, both with z near 0.
Corners CornersOf(const SpiralMesh::Section& section)
{
    const float a = section.Angle * engine::kDeg2Rad;
    const float outer = section.Radius + section.Thickness / 2;
    const float inner = section.Radius - section.Thickness / 2;
    const float half = section.Width / 2;
    auto at = [a](float x, float r) { return engine::Vector3(x, r * std::sin(a), r * std::cos(a)); };
    return {at(-half, outer), at(half, outer), at(half, inner), at(-half, inner)};
}

void AppendTriangle(std::vector<int>& list, int a, int b, int c)
{
    list.insert(list.end(), {a, b, c});
}

// Two triangles joining the pair (first, first + 1) of section k - 1 to the same pair of section k.
void AppendQuad(std::vector<int>& list, int p, int q)
{
    // The shared edge runs from p + 1 to q here and from q to p + 1 in the second triangle, which
    // keeps both facing the same way.
    AppendTriangle(list, p, p + 1, q);
    AppendTriangle(list, q + 1, q, p + 1);
}

} // namespace

void SpiralMesh::AddSection(float angle, float radius, float width, float thickness)
{
    const bool first = m_Sections.empty();
    const float a = (angle - 90) * engine::kDeg2Rad;
    const engine::Vector2 position(std::cos(a) * radius, std::sin(a) * radius);
    // Adds the straight distance between neighbouring centres, not the arc; the first section
    // therefore has length 0.
    if (!first)
        m_TotalLenght += (position - m_Sections.back().Position).Magnitude();
    const Section section{.Angle = angle - 90,
                          .Radius = radius,
                          .Width = width,
                          .Thickness = thickness,
                          .Position = position,
                          .Lenght = m_TotalLenght};
    m_Sections.push_back(section);

    const Corners c = CornersOf(section);
    if (first)
    {
        m_Vertices.insert(m_Vertices.end(), {c.leftOuter, c.rightOuter, c.rightInner, c.leftInner});
        AppendTriangle(m_TriangleMat1, 0, 2, 1);
        AppendTriangle(m_TriangleMat1, 0, 3, 2);
    }
    else
    {
        // Drops the old end cap. For the second section the lists go from 16 vertices and 12
        // indices to 12 and 6; its own vertices then take 12 to 19 and the new cap 20 to 23.
        m_Vertices.resize(m_Vertices.size() - kCapVertexCount);
        m_TriangleMat1.resize(m_TriangleMat1.size() - kCapIndexCount);
        // The removed cap may have been uploaded, so its slots no longer count as kept. m_KeptMat2
        // needs no such cut because the inner face's list only grows.
        m_KeptVertices = std::min(m_KeptVertices, m_Vertices.size());
        m_KeptMat1 = std::min(m_KeptMat1, m_TriangleMat1.size());
    }
    const int q = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), {c.leftOuter, c.rightOuter, c.rightOuter, c.rightInner, c.rightInner,
                                         c.leftInner, c.leftInner, c.leftOuter});
    if (!first)
    {
        // With the cap gone, the previous section's eight vertices end right before q.
        const int p = q - kSectionVertexCount;
        AppendQuad(m_TriangleMat1, p, q);         // outer face
        AppendQuad(m_TriangleMat1, p + 2, q + 2); // right side
        AppendQuad(m_TriangleMat2, p + 4, q + 4); // inner face
        AppendQuad(m_TriangleMat1, p + 6, q + 6); // left side
    }
    const int e = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), {c.leftOuter, c.rightOuter, c.rightInner, c.leftInner});
    // Wound the opposite way to the start cap, since this end faces the other direction.
    AppendTriangle(m_TriangleMat1, e, e + 1, e + 2);
    AppendTriangle(m_TriangleMat1, e, e + 2, e + 3);
    RebuildMesh();
}

void SpiralMesh::BuildUVs(size_t firstVertex)
{
    // resize grows the list geometrically; assign would move it to storage of the exact size at each add.
    m_UVs.resize(m_Vertices.size());
    firstVertex = std::min(firstVertex, m_UVs.size());
    // The slots of the removed cap now belong to a section, and the new cap lies beyond them, so
    // everything from firstVertex on is cleared first.
    std::fill(m_UVs.begin() + static_cast<std::ptrdiff_t>(firstVertex), m_UVs.end(), engine::Vector2(0, 0));
    // The first section that begins at or after firstVertex.
    const size_t firstSection =
        firstVertex <= kFirstSectionVertex
            ? 0
            : (firstVertex - kFirstSectionVertex + kSectionVertexCount - 1) / kSectionVertexCount;
    // With 12 vertices kept, (12 - 4 + 7) / 8 = 1: section 0 keeps its uvs and the loop starts at
    // section 1.
    for (size_t k = firstSection; k < m_Sections.size(); ++k)
    {
        const float l = m_Sections[k].Lenght;
        const size_t first = kFirstSectionVertex + kSectionVertexCount * k;
        m_UVs[first] = {0, l};
        m_UVs[first + 1] = {1, l};
        m_UVs[first + 4] = {0, l};
        m_UVs[first + 5] = {1, l};
    }
}

void SpiralMesh::RebuildMesh()
{
    if (!m_SpiralMeshFilter)
        m_SpiralMeshFilter = GetComponent<engine::MeshFilter>();
    if (!m_SpiralMeshRenderer)
        m_SpiralMeshRenderer = GetComponent<engine::MeshRenderer>();
    if (!m_SpiralMeshFilter || !m_SpiralMeshRenderer)
    {
        // The lists have already grown, but the kept counts stay as they were, so a later call
        // that finds both components uploads all that was added meanwhile.
        engine::Log::Error(kMissingComponentsError);
        return;
    }
    BuildUVs(m_KeptVertices);
    engine::UploadProceduralMesh(m_Mesh, *m_SpiralMeshFilter, kMeshName, m_Vertices,
                                 {{m_TriangleMat1, m_KeptMat1}, {m_TriangleMat2, m_KeptMat2}}, m_UVs,
                                 m_KeptVertices);
    // Moved only after the upload, which needs the previous counts.
    m_KeptVertices = m_Vertices.size();
    m_KeptMat1 = m_TriangleMat1.size();
    m_KeptMat2 = m_TriangleMat2.size();
}

void SpiralMesh::OnDestroy(engine::DestroyReason)
{
    engine::ReleaseProceduralMesh(m_Mesh, m_SpiralMeshFilter.Get());
}

} // namespace run
