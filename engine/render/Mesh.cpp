/*
 * Holds a mesh's vertex and index lists and recomputes the bounds and normals that derive from
 * them. A setter replaces a whole list, drops the saved runs that this makes stale and raises the
 * version; ReplaceTail does so for lists changed only at their ends. The saved runs are running
 * folds, one per 64 vertices or triangles, which let an update start near the first changed entry.
 * Vertices go in before triangles, since indices are checked against the current vertex count.
 * SetVertices and SetTriangles leave the normals as they were until RecalculateNormals is called.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace engine
{

namespace
{

std::atomic<uint64_t> s_NextSerial{1};

// Triangles returns a reference, so the empty list must outlive the call.
const std::vector<uint32_t> kNoIndices;

// Makes room for `size` entries, at least doubling the storage when it must grow: assign and fill would
// allocate exactly what they need, so a list that grows by a few entries at each rebuild would move to new
// storage every time.
template <typename T> void Reserve(std::vector<T>& storage, size_t size)
{
    // With a capacity of 100, asking for 101 entries reserves 200 and asking for 500 reserves 500.
    if (size > storage.capacity())
        storage.reserve(std::max(size, 2 * storage.capacity()));
}

template <typename T, typename U> void CopyInto(std::vector<T>& storage, std::span<const U> source)
{
    Reserve(storage, source.size());
    storage.assign(source.begin(), source.end());
}

// Keeps the first `kept` entries of `storage` (at most its size) and copies those of `source` after them.
template <typename T, typename U>
void ReplaceAfter(std::vector<T>& storage, size_t kept, std::span<const U> source)
{
    // `kept` must not exceed the source's size either, or the copy would start past its end.
    Reserve(storage, source.size());
    storage.resize(kept);
    storage.insert(storage.end(), source.begin() + static_cast<std::ptrdiff_t>(kept), source.end());
}

// The length of the runs after which the mesh saves its running bounds and largest index.
constexpr size_t kRunLength = 64;

// Folds `step` over the first `count` entries of a list from `initial`, starting from the fold saved after
// the last whole run it covers; `runs` holds the fold after each whole run of entries and grows with those
// this call completes.
template <typename State, typename Step>
State FoldRuns(std::vector<State>& runs, size_t count, State initial, Step step)
{
    // With 150 entries and nothing saved, all are folded and the states after 64 and 128 are
    // saved. The next call for 150 starts from the second state and folds only 22 entries; a call
    // for 100 starts from the first and folds 36.
    const size_t saved = std::min(runs.size(), count / kRunLength);
    State state = saved > 0 ? runs[saved - 1] : initial;
    for (size_t done = saved * kRunLength; done < count;)
    {
        state = step(state, done);
        ++done;
        if (done % kRunLength == 0 && done / kRunLength == runs.size() + 1)
            runs.push_back(state);
    }
    return state;
}

template <typename T> void KeepRuns(std::vector<T>& runs, size_t keptEntries)
{
    // A run that contains a changed entry must go, as must those after it, since each state
    // includes all earlier entries. Keeping 150 entries keeps at most 2 runs, which cover 128.
    runs.resize(std::min(runs.size(), keptEntries / kRunLength));
}

// The kept indices of a sub-mesh's tail: no more than it holds or is given, in whole triangles.
size_t KeptIndices(const std::vector<uint32_t>& held, const SubMeshTail& tail)
{
    // For example, `kept` 10 with 12 indices held and 15 given yields 9, that is, three whole
    // triangles.
    return std::min({tail.kept, held.size(), tail.indices.size()}) / 3 * 3;
}

} // namespace

Mesh::Mesh(std::string name)
    : m_Name(std::move(name)), m_SubMeshes(1), m_RunLargestIndex(1), m_Serial(s_NextSerial++)
{
}

void Mesh::VerticesChanged(size_t kept)
{
    KeepRuns(m_RunBounds, kept);
    m_NormalsCurrent = false;
}

void Mesh::TrianglesChanged(int subMesh, size_t keptTriangles)
{
    KeepRuns(m_RunLargestIndex[static_cast<size_t>(subMesh)], keptTriangles);
    m_NormalsCurrent = false;
}

void Mesh::SetVertices(std::vector<Vector3>&& vertices)
{
    m_Vertices = std::move(vertices);
    // The old runs must be dropped before RecalculateBounds, which would otherwise continue from
    // boxes of the previous vertices.
    VerticesChanged(0);
    m_Released = false;
    RecalculateBounds();
    Touch();
}

void Mesh::SetVertices(std::span<const Vector3> vertices)
{
    CopyInto(m_Vertices, vertices);
    VerticesChanged(0);
    m_Released = false;
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3>&& normals)
{
    m_Normals = std::move(normals);
    // These may differ from what RecalculateNormals would give, so the next ReplaceTail
    // recalculates all normals instead of keeping a prefix.
    m_NormalsCurrent = false;
    Touch();
}

void Mesh::SetNormals(std::span<const Vector3> normals)
{
    CopyInto(m_Normals, normals);
    m_NormalsCurrent = false;
    Touch();
}

void Mesh::SetUV(std::vector<Vector2>&& uv)
{
    m_UV = std::move(uv);
    Touch();
}

void Mesh::SetUV(std::span<const Vector2> uv)
{
    CopyInto(m_UV, uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color>&& colors)
{
    m_Colors = std::move(colors);
    Touch();
}

void Mesh::SetColors(std::span<const Color> colors)
{
    CopyInto(m_Colors, colors);
    Touch();
}

void Mesh::SetSubMeshCount(int count)
{
    if (count < 1)
    {
        Log::Error("Mesh.SetSubMeshCount \"{}\": count {} is below 1; kept {}", m_Name, count,
                   SubMeshCount());
        return;
    }
    // Both lists are indexed by sub-mesh and must keep the same length. Dropped sub-meshes take
    // their faces out of the normal sums, hence the flag below.
    m_SubMeshes.resize(static_cast<size_t>(count));
    m_RunLargestIndex.resize(static_cast<size_t>(count));
    m_NormalsCurrent = false;
    Touch();
}

template <typename Index>
bool Mesh::RefuseTriangles(const char* operation, std::span<const Index> indices, int subMesh,
                           size_t vertexCount, size_t checkedFrom) const
{
    if (subMesh < 0 || subMesh >= SubMeshCount())
    {
        Log::Error("{} \"{}\": sub-mesh {} does not exist (the mesh has {})", operation, m_Name, subMesh,
                   SubMeshCount());
        return true;
    }
    if (indices.size() % 3 != 0)
    {
        Log::Error("{} \"{}\": {} indices is not a whole number of triangles", operation, m_Name,
                   indices.size());
        return true;
    }
    for (Index index : indices.subspan(checkedFrom))
    {
        // The std::cmp functions compare by value whatever the signedness, so one check serves
        // both int and uint32_t lists and a negative int is caught as such.
        if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, vertexCount))
        {
            Log::Error("{} \"{}\": index {} is past the {} vertices", operation, m_Name, index, vertexCount);
            return true;
        }
    }
    return false;
}

template <typename Index> void Mesh::AssignTriangles(std::span<const Index> indices, int subMesh)
{
    if (RefuseTriangles("Mesh.SetTriangles", indices, subMesh, m_Vertices.size()))
        return;
    CopyInto(m_SubMeshes[static_cast<size_t>(subMesh)], indices);
    TrianglesChanged(subMesh, 0);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t>&& indices, int subMesh)
{
    // Checked before the move, so a refused list stays with the caller.
    if (RefuseTriangles("Mesh.SetTriangles", std::span<const uint32_t>(indices), subMesh, m_Vertices.size()))
        return;
    m_SubMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    TrianglesChanged(subMesh, 0);
    Touch();
}

void Mesh::SetTriangles(std::span<const uint32_t> indices, int subMesh)
{
    AssignTriangles(indices, subMesh);
}

void Mesh::SetTriangles(std::span<const int> indices, int subMesh)
{
    AssignTriangles(indices, subMesh);
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const
{
    if (subMesh < 0 || subMesh >= SubMeshCount())
        return kNoIndices;
    return m_SubMeshes[static_cast<size_t>(subMesh)];
}

std::vector<uint32_t> Mesh::AllTriangles() const
{
    std::vector<uint32_t> all;
    all.reserve(IndexCount());
    for (const auto& subMesh : m_SubMeshes)
        all.insert(all.end(), subMesh.begin(), subMesh.end());
    return all;
}

size_t Mesh::IndexCount() const
{
    size_t count = 0;
    for (const auto& subMesh : m_SubMeshes)
        count += subMesh.size();
    return count;
}

void Mesh::RecalculateNormals()
{
    RecalculateNormals(0);
}

void Mesh::RecalculateNormals(size_t firstVertex)
{
    // Normals the mesh does not have yet are recalculated too.
    const uint32_t first = static_cast<uint32_t>(std::min(firstVertex, m_Normals.size()));
    Reserve(m_Normals, m_Vertices.size());
    m_Normals.resize(m_Vertices.size());
    // Only the recalculated part is zeroed, because the faces are summed into it; normals before
    // `first` stay as they are.
    std::fill(m_Normals.begin() + first, m_Normals.end(), Vector3::Zero());
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        const std::vector<uint32_t>& subMesh = m_SubMeshes[s];
        // A start at vertex 0 needs every triangle, so the search through the runs is skipped.
        for (size_t i = first > 0 ? 3 * FirstTriangleReaching(s, first) : 0; i + 2 < subMesh.size(); i += 3)
        {
            const uint32_t a = subMesh[i];
            const uint32_t b = subMesh[i + 1];
            const uint32_t c = subMesh[i + 2];
            // The walk starts at a run boundary, so it can still meet triangles that lie wholly in
            // the kept part.
            if (std::max({a, b, c}) < first)
                continue;
            // Left unnormalised: its length is twice the triangle's area, which gives the
            // weighting. A right triangle with legs 2 and 3 adds a vector of length 6.
            const Vector3 face = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
            for (const uint32_t corner : {a, b, c})
            {
                // A kept normal is already normalised and includes this face, so adding it again
                // would skew it.
                if (corner >= first)
                    m_Normals[corner] = m_Normals[corner] + face;
            }
        }
    }
    for (auto normal = m_Normals.begin() + first; normal != m_Normals.end(); ++normal)
    {
        // Unused vertices, and those whose faces cancel out, have a sum near zero; they get zero
        // instead of a division by it.
        const float length = std::sqrt(Vector3::Dot(*normal, *normal));
        *normal = length > 1e-20f ? *normal * (1.0f / length) : Vector3::Zero();
    }
    m_NormalsCurrent = true;
    Touch();
}

uint32_t Mesh::LargestIndex(size_t subMesh, size_t triangleCount)
{
    const std::vector<uint32_t>& indices = m_SubMeshes[subMesh];
    // The fold's entries are triangles, not indices, so one run spans 64 triangles or 192 indices.
    return FoldRuns(m_RunLargestIndex[subMesh], triangleCount, uint32_t{0},
                    [&indices](uint32_t largest, size_t t) {
                        return std::max({largest, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
                    });
}

size_t Mesh::FirstTriangleReaching(size_t subMesh, uint32_t firstVertex)
{
    // Every triangle of a run whose running largest index is below firstVertex uses only vertices before it.
    LargestIndex(subMesh, m_SubMeshes[subMesh].size() / 3);
    const std::vector<uint32_t>& runs = m_RunLargestIndex[subMesh];
    // Running maxima never decrease, which the binary search needs. With runs 40, 90, 200 and
    // firstVertex 90, the second run is the first to reach it, so the result is triangle 64.
    const auto reaching = std::partition_point(
        runs.begin(), runs.end(), [firstVertex](uint32_t largest) { return largest < firstVertex; });
    return static_cast<size_t>(reaching - runs.begin()) * kRunLength;
}

uint32_t Mesh::FirstTouchedVertex(size_t keptVertices, std::span<const SubMeshTail> subMeshes)
{
    const auto kept = static_cast<uint32_t>(keptVertices);
    uint32_t first = kept;
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        const std::vector<uint32_t>& held = m_SubMeshes[s];
        const size_t keptIndices = s < subMeshes.size() ? KeptIndices(held, subMeshes[s]) : held.size();
        // A kept triangle with a replaced corner changes the normals of its other corners too.
        for (size_t i = 3 * FirstTriangleReaching(s, kept); i < keptIndices; i += 3)
        {
            // With 10 vertices kept, the triangle (4, 9, 12) has a replaced corner, so `first`
            // falls to 4: the normals of 4 and 9 include this face.
            if (std::max({held[i], held[i + 1], held[i + 2]}) >= kept)
                first = std::min({first, held[i], held[i + 1], held[i + 2]});
        }
        // Triangles about to be dropped no longer count toward their corners' normals.
        for (size_t i = keptIndices; i < held.size(); ++i)
            first = std::min(first, held[i]);
        if (s < subMeshes.size())
        {
            // The cast cannot meet a negative index: ReplaceTail has checked these entries before
            // calling.
            for (const int added : subMeshes[s].indices.subspan(keptIndices))
                first = std::min(first, static_cast<uint32_t>(added));
        }
    }
    return first;
}

void Mesh::ReplaceTail(size_t keptVertices, std::span<const Vector3> vertices, std::span<const Vector2> uv,
                       std::span<const SubMeshTail> subMeshes)
{
    if (subMeshes.size() > m_SubMeshes.size())
    {
        Log::Error("Mesh.ReplaceTail \"{}\": sub-mesh {} does not exist (the mesh has {})", m_Name,
                   m_SubMeshes.size(), SubMeshCount());
        return;
    }
    // Every sub-mesh is checked before any list is altered, so an error leaves the mesh's data as
    // it was; LargestIndex may only save more runs.
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        const size_t kept =
            s < subMeshes.size() ? KeptIndices(m_SubMeshes[s], subMeshes[s]) : m_SubMeshes[s].size();
        if (s < subMeshes.size() && RefuseTriangles("Mesh.ReplaceTail", subMeshes[s].indices,
                                                    static_cast<int>(s), vertices.size(), kept))
            return;
        const uint32_t largestKept = LargestIndex(s, kept / 3);
        // LargestIndex gives 0 for no triangles, which must not count as an index when nothing is
        // kept.
        if (kept > 0 && largestKept >= vertices.size())
        {
            Log::Error("Mesh.ReplaceTail \"{}\": index {} is past the {} vertices", m_Name, largestKept,
                       vertices.size());
            return;
        }
    }
    keptVertices = std::min({keptVertices, m_Vertices.size(), vertices.size()});
    // Must run before the lists are replaced, since it reads the triangles that are about to be
    // dropped.
    const uint32_t firstNormal = m_NormalsCurrent ? FirstTouchedVertex(keptVertices, subMeshes) : 0;
    ReplaceAfter(m_Vertices, keptVertices, vertices);
    KeepRuns(m_RunBounds, keptVertices);
    // The UV list may be shorter than the vertex list, so its kept part has a limit of its own.
    ReplaceAfter(m_UV, std::min({keptVertices, m_UV.size(), uv.size()}), uv);
    for (size_t s = 0; s < subMeshes.size(); ++s)
    {
        const size_t kept = KeptIndices(m_SubMeshes[s], subMeshes[s]);
        ReplaceAfter(m_SubMeshes[s], kept, subMeshes[s].indices);
        KeepRuns(m_RunLargestIndex[s], kept / 3);
    }
    m_Released = false;
    RecalculateBounds();
    // This also raises the version, once for the whole replacement.
    RecalculateNormals(firstNormal);
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_Bounds = {};
        return;
    }
    // One pass over the corners not yet covered by a saved run, then one box: growing a centre-and-extents
    // box point by point is a chain of dependent operations per vertex.
    using Corners = std::pair<Vector3, Vector3>;
    const std::vector<Vector3>& vertices = m_Vertices;
    // Starting both corners at the first vertex keeps the origin out of the box unless the
    // vertices reach it.
    const auto [min, max] =
        FoldRuns(m_RunBounds, vertices.size(), Corners(vertices.front(), vertices.front()),
                 [&vertices](const Corners& box, size_t i)
                 {
                     const Vector3& v = vertices[i];
                     const Vector3& lo = box.first;
                     const Vector3& hi = box.second;
                     return Corners({std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)},
                                    {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)});
                 });
    m_Bounds = Bounds::FromMinMax(min, max);
}

void Mesh::SetBounds(const Bounds& bounds)
{
    // Lasts until the next RecalculateBounds, which SetVertices and ReplaceTail also run.
    m_Bounds = bounds;
}

void Mesh::Clear()
{
    m_Vertices.clear();
    m_Normals.clear();
    m_UV.clear();
    m_Colors.clear();
    m_SubMeshes.assign(1, {});
    m_Bounds = {};
    m_RunBounds.clear();
    m_RunLargestIndex.assign(1, {});
    // No vertices means no normals, so the empty state counts as current.
    m_NormalsCurrent = true;
    Touch();
}

void Mesh::Release()
{
    // Clear keeps the vectors' capacity, so the shrink requests follow it. The released mark lasts
    // until SetVertices or a successful ReplaceTail gives the mesh data again.
    Clear();
    m_Vertices.shrink_to_fit();
    m_Normals.shrink_to_fit();
    m_UV.shrink_to_fit();
    m_Colors.shrink_to_fit();
    m_SubMeshes.front().shrink_to_fit();
    m_RunBounds.shrink_to_fit();
    m_Released = true;
}

} // namespace engine
