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

const std::vector<uint32_t> kNoIndices;

// Makes room for `size` entries, at least doubling the storage when it must grow: assign and fill would
// allocate exactly what they need, so a list that grows by a few entries at each rebuild would move to new
// storage every time.
template <typename T> void Reserve(std::vector<T>& storage, size_t size)
{
    if (size > storage.capacity())
        storage.reserve(std::max(size, 2 * storage.capacity()));
}

template <typename T, typename U> void CopyInto(std::vector<T>& storage, std::span<const U> source)
{
    Reserve(storage, source.size());
    storage.assign(source.begin(), source.end());
}

} // namespace

Mesh::Mesh(std::string name) : m_Name(std::move(name)), m_SubMeshes(1), m_Serial(s_NextSerial++) {}

void Mesh::SetVertices(std::vector<Vector3>&& vertices)
{
    m_Vertices = std::move(vertices);
    m_Released = false;
    RecalculateBounds();
    Touch();
}

void Mesh::SetVertices(std::span<const Vector3> vertices)
{
    CopyInto(m_Vertices, vertices);
    m_Released = false;
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3>&& normals)
{
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetNormals(std::span<const Vector3> normals)
{
    CopyInto(m_Normals, normals);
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
    m_SubMeshes.resize(static_cast<size_t>(count));
    Touch();
}

template <typename Index> bool Mesh::RefuseTriangles(std::span<const Index> indices, int subMesh) const
{
    if (subMesh < 0 || subMesh >= SubMeshCount())
    {
        Log::Error("Mesh.SetTriangles \"{}\": sub-mesh {} does not exist (the mesh has {})", m_Name, subMesh,
                   SubMeshCount());
        return true;
    }
    if (indices.size() % 3 != 0)
    {
        Log::Error("Mesh.SetTriangles \"{}\": {} indices is not a whole number of triangles", m_Name,
                   indices.size());
        return true;
    }
    for (Index index : indices)
    {
        if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, m_Vertices.size()))
        {
            Log::Error("Mesh.SetTriangles \"{}\": index {} is past the {} vertices", m_Name, index,
                       m_Vertices.size());
            return true;
        }
    }
    return false;
}

template <typename Index> void Mesh::AssignTriangles(std::span<const Index> indices, int subMesh)
{
    if (RefuseTriangles(indices, subMesh))
        return;
    CopyInto(m_SubMeshes[static_cast<size_t>(subMesh)], indices);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t>&& indices, int subMesh)
{
    if (RefuseTriangles(std::span<const uint32_t>(indices), subMesh))
        return;
    m_SubMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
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
    std::fill(m_Normals.begin() + first, m_Normals.end(), Vector3::Zero());
    for (const auto& subMesh : m_SubMeshes)
    {
        for (size_t i = 0; i + 2 < subMesh.size(); i += 3)
        {
            const uint32_t a = subMesh[i];
            const uint32_t b = subMesh[i + 1];
            const uint32_t c = subMesh[i + 2];
            if (std::max({a, b, c}) < first)
                continue;
            const Vector3 face = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
            for (const uint32_t corner : {a, b, c})
            {
                if (corner >= first)
                    m_Normals[corner] = m_Normals[corner] + face;
            }
        }
    }
    for (auto normal = m_Normals.begin() + first; normal != m_Normals.end(); ++normal)
    {
        const float length = std::sqrt(Vector3::Dot(*normal, *normal));
        *normal = length > 1e-20f ? *normal * (1.0f / length) : Vector3::Zero();
    }
    Touch();
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_Bounds = {};
        return;
    }
    // One pass over the corners, then one box: growing a centre-and-extents box point by point is a chain
    // of dependent operations per vertex.
    Vector3 min = m_Vertices.front();
    Vector3 max = min;
    for (const Vector3& vertex : m_Vertices)
    {
        min = {std::min(min.x, vertex.x), std::min(min.y, vertex.y), std::min(min.z, vertex.z)};
        max = {std::max(max.x, vertex.x), std::max(max.y, vertex.y), std::max(max.z, vertex.z)};
    }
    m_Bounds = Bounds::FromMinMax(min, max);
}

void Mesh::SetBounds(const Bounds& bounds)
{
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
    Touch();
}

void Mesh::Release()
{
    Clear();
    m_Vertices.shrink_to_fit();
    m_Normals.shrink_to_fit();
    m_UV.shrink_to_fit();
    m_Colors.shrink_to_fit();
    m_SubMeshes.front().shrink_to_fit();
    m_Released = true;
}

} // namespace engine
