/*
 * Turns a series of dig points along a log into one growing mesh. Init lays down the flat shape,
 * AddPortion inserts strip vertices and marks the lowest changed index, and Rebuild runs the four
 * generate steps from that index on. Two sets of counts carry this: one for the concatenated
 * lists, one for what the mesh last received. Points are taken in order of length, and after the
 * one at the log's end no more are accepted until Init runs again.
 */
#include "course/path/DugWaveScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace course
{

ENGINE_REGISTER_TYPE(DugWaveScript, "course.DugWaveScript")
{
    type.Field("DepthMax", &DugWaveScript::DepthMax);
}

namespace
{
constexpr float kLastPointTolerance = 0.01f; // a point this close to the log's length is the last one
constexpr float kFrontCutRatio = 5.0f;       // a first point closer than depth x this cuts from the front
constexpr int kFaceVertexCount = 4;
constexpr float kLeftU = 1.0f; // along the strip u is 1 on the left, 0 on the right; v is the length
constexpr float kRightU = 0.0f;
constexpr const char* kMeshName = "Wave";

void AppendTriangle(std::vector<int>& triangles, int a, int b, int c)
{
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

// Refills `out` with the front face's, the end face's and the strip's entries, in that order, keeping its
// first `kept` entries, which hold them already.
template <typename T>
void Concatenate(std::vector<T>& out, size_t kept, const std::vector<T>& face1, const std::vector<T>& face2,
                 const std::vector<T>& wave)
{
    kept = std::min(kept, out.size());
    out.resize(kept);
    size_t start = 0;
    for (const std::vector<T>* part : {&face1, &face2, &wave})
    {
        // With 10 entries kept and faces of 4 each, both faces are skipped whole (from = 4), and
        // the strip, which starts at 8, is copied from its entry 2 on.
        const size_t from = std::clamp(kept, start, start + part->size()) - start;
        out.insert(out.end(), part->begin() + static_cast<std::ptrdiff_t>(from), part->end());
        start += part->size();
    }
}

// Drops the strip triangles at the end of `triangles` that begin at `firstVertex` or later: a strip triangle
// begins at its lowest vertex, and each list holds them in strip order.
void DropTrianglesFrom(std::vector<int>& triangles, int firstVertex)
{
    // The face triangles begin at vertex 5 or lower and firstVertex is at least 8, so the loop
    // stops when it reaches them.
    while (triangles.size() >= 3 && triangles[triangles.size() - 3] >= firstVertex)
        triangles.resize(triangles.size() - 3);
}
} // namespace

void DugWaveScript::Init()
{
    const float h = Width / 2;
    const float d = DepthMax;
    const float l = LenghtMax;
    m_Face1.assign({{-h, -d, 0}, {h, -d, 0}, {-h, 0, 0}, {h, 0, 0}});
    m_Face1UVs.assign({{0, 0}, {1, 0}, {0, 0}, {1, 0}});
    m_Face2.assign({{h, -d, l}, {-h, -d, l}, {h, 0, l}, {-h, 0, l}});
    m_Face2UVs.assign({{0, l}, {1, l}, {0, l}, {1, l}});
    // The strip starts as nothing but its tail, with the near pair at length 0, so the first dig
    // point goes in ahead of it.
    m_Wave.assign({{-h, 0, 0}, {h, 0, 0}, {-h, 0, l}, {h, 0, l}});
    m_WaveUVs.assign({{kLeftU, 0}, {kRightU, 0}, {kLeftU, l}, {kRightU, l}});
    m_FirstPointAdded = false;
    m_LastPointAdded = false;
    // Counts left from an earlier dig would keep old entries at the front of the lists and the
    // mesh.
    MarkChanged(0);
    Rebuild();
}

void DugWaveScript::MarkChanged(size_t vertex)
{
    // The lower index wins, so several edits before one rebuild are all covered. The two counts
    // differ after a rebuild that filled the lists but found no mesh components.
    m_ListsKept = std::min(m_ListsKept, vertex);
    m_MeshKeptVertices = std::min(m_MeshKeptVertices, vertex);
}

void DugWaveScript::AddPortion(float depth, float length)
{
    if (m_LastPointAdded || m_Wave.size() < 4)
        return;
    if (std::abs(length - LenghtMax) <= kLastPointTolerance)
        m_LastPointAdded = true;
    // A point behind the last accepted one would fold the strip back on itself. An equal length
    // passes and gives a vertical step.
    if (length < m_Wave[TailIndex()].z)
        return;
    depth = std::max(depth, 0.0f);
    if (!m_FirstPointAdded && !m_LastPointAdded)
    {
        StartCut(depth, length);
        m_FirstPointAdded = true;
    }
    if (m_LastPointAdded)
    {
        FinishCut(depth);
        Rebuild();
        return;
    }
    // On a log of length 10, the points (depth 0.2, length 3) and (0.3, 4) give strip pairs at (y,
    // z) = (0, 0), (0, 3), (-0.2, 3), (-0.3, 4), then the tail pairs (0, 4) and (0, 10).
    InsertPairBeforeTail(-depth, length);
    const size_t tail = TailIndex();
    // The near tail pair keeps y = 0 and moves to the new length, so a vertical wall joins the cut
    // floor to the uncut top. It lies after the inserted pair, which is already marked as changed.
    m_Wave[tail].z = length;
    m_Wave[tail + 1].z = length;
    m_WaveUVs[tail] = {kLeftU, length};
    m_WaveUVs[tail + 1] = {kRightU, length};
    Rebuild();
}

void DugWaveScript::StartCut(float depth, float length)
{
    // At depth 0.5 the limit is 2.5: a first point at length 2 lowers the front face and cuts from
    // z = 0, while one at 3 leaves the top flat up to 3 and drops there. Depth 0 takes the flat
    // branch for any length from 0 up.
    if (length < kFrontCutRatio * depth)
    {
        SetFaceDepth(m_Face1, depth);
        MarkChanged(0);
        InsertPairBeforeTail(-depth, 0);
        return;
    }
    InsertPairBeforeTail(0, 0);
    InsertPairBeforeTail(0, length);
}

void DugWaveScript::FinishCut(float depth)
{
    // Only the tail exists when the first point is also the last; no cut was started, so the wood
    // stays flat.
    if (m_Wave.size() <= 4)
        return;
    const size_t tail = TailIndex();
    // The end face begins at vertex 4, so the lists are stale from there, not just from the tail.
    MarkChanged(kFaceVertexCount);
    // All four tail vertices move to the cut depth at the far end. The floor then runs straight to
    // the end face, and the triangles between the two tail pairs have no area.
    for (size_t i = tail; i < m_Wave.size(); ++i)
    {
        m_Wave[i].y = -depth;
        m_Wave[i].z = LenghtMax;
    }
    m_WaveUVs[tail] = {kLeftU, LenghtMax};
    m_WaveUVs[tail + 1] = {kRightU, LenghtMax};
    m_WaveUVs[tail + 2] = {kLeftU, LenghtMax};
    m_WaveUVs[tail + 3] = {kRightU, LenghtMax};
    SetFaceDepth(m_Face2, depth);
}

void DugWaveScript::InsertPairBeforeTail(float y, float z)
{
    const float h = Width / 2;
    const auto at = static_cast<std::ptrdiff_t>(TailIndex());
    // Must be read before the insertion: the tail's old index is the one the new pair takes.
    MarkChanged(2 * kFaceVertexCount + TailIndex());
    m_Wave.insert(m_Wave.begin() + at, {{-h, y, z}, {h, y, z}});
    m_WaveUVs.insert(m_WaveUVs.begin() + at, {{kLeftU, z}, {kRightU, z}});
}

void DugWaveScript::SetFaceDepth(std::vector<engine::Vector3>& face, float depth)
{
    face[2].y = -depth;
    face[3].y = -depth;
}

void DugWaveScript::Rebuild()
{
    GenerateVertices();
    GenerateTriangles();
    GenerateUVs();
    GenerateMesh();
}

void DugWaveScript::GenerateVertices()
{
    Concatenate(m_Vertices, m_ListsKept, m_Face1, m_Face2, m_Wave);
}

void DugWaveScript::GenerateTriangles()
{
    // A strip triangle's indices follow from its first vertex, its list from that vertex's depth: those
    // from the first changed strip vertex on are built again. The faces' triangles never change.
    const int stripStart = 2 * kFaceVertexCount;
    // The subtraction is signed because a changed face gives a negative result: 4 - 8 = -4, taken
    // as strip vertex 0.
    const int firstChanged = std::max(static_cast<int>(m_ListsKept) - stripStart, 0);
    DropTrianglesFrom(m_TrianglesMat1, stripStart + firstChanged);
    DropTrianglesFrom(m_TrianglesMat2, stripStart + firstChanged);
    // Taken after the drop and before new triangles are added, when the lists hold only indices
    // the mesh may already have.
    m_MeshKeptMat1 = std::min(m_MeshKeptMat1, m_TrianglesMat1.size());
    m_MeshKeptMat2 = std::min(m_MeshKeptMat2, m_TrianglesMat2.size());
    if (m_TrianglesMat1.empty())
    {
        AppendTriangle(m_TrianglesMat1, 0, 2, 1);
        AppendTriangle(m_TrianglesMat1, 1, 2, 3);
        AppendTriangle(m_TrianglesMat1, 4, 6, 5);
        AppendTriangle(m_TrianglesMat1, 5, 6, 7);
    }
    const int stripCount = static_cast<int>(m_Wave.size());
    for (int k = firstChanged; k + 2 < stripCount; ++k)
    {
        const int b = stripStart + k;
        // The first vertex alone picks the list, so the wall down into a cut counts as uncut and
        // the wall back up as cut. A point of depth 0 gives y = -0, which equals 0 and stays
        // uncut.
        std::vector<int>& triangles =
            m_Wave[static_cast<size_t>(k)].y != 0 ? m_TrianglesMat2 : m_TrianglesMat1;
        // Swapping the last two indices on every other triangle keeps the whole strip facing the
        // same way.
        if (k % 2 == 0)
            AppendTriangle(triangles, b, b + 2, b + 1);
        else
            AppendTriangle(triangles, b, b + 1, b + 2);
    }
}

void DugWaveScript::GenerateUVs()
{
    Concatenate(m_UVs, m_ListsKept, m_Face1UVs, m_Face2UVs, m_WaveUVs);
}

bool DugWaveScript::FindMeshComponents()
{
    if (!m_DugObjectMeshFilter)
        m_DugObjectMeshFilter = GetComponent<engine::MeshFilter>();
    if (!m_DugObjectMeshRenderer)
        m_DugObjectMeshRenderer = GetComponent<engine::MeshRenderer>();
    return m_DugObjectMeshFilter && m_DugObjectMeshRenderer;
}

void DugWaveScript::GenerateMesh()
{
    // Raised only here, after the three list steps have read it. The mesh counts below wait for a
    // real upload, so a later one still covers whatever the mesh missed.
    m_ListsKept = m_Vertices.size();
    if (!FindMeshComponents())
    {
        engine::Log::Error("You need to associate all Mesh Components in order to draw the Mesh");
        return;
    }
    // Sub-mesh 0 is the cut wood, 1 the uncut.
    engine::UploadProceduralMesh(m_Mesh, *m_DugObjectMeshFilter, kMeshName, m_Vertices,
                                 {{m_TrianglesMat2, m_MeshKeptMat2}, {m_TrianglesMat1, m_MeshKeptMat1}},
                                 m_UVs, m_MeshKeptVertices);
    m_MeshKeptVertices = m_Vertices.size();
    m_MeshKeptMat1 = m_TrianglesMat1.size();
    m_MeshKeptMat2 = m_TrianglesMat2.size();
}

void DugWaveScript::OnDestroy(engine::DestroyReason)
{
    engine::ReleaseProceduralMesh(m_Mesh, m_DugObjectMeshFilter.Get());
}

} // namespace course
