#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cmath>

namespace engine
{

namespace
{

std::atomic<uint64_t> s_NextSerial{1};

const std::vector<uint32_t> kNoIndices;

} // namespace

Mesh::Mesh(std::string name) : m_Name(std::move(name)), m_SubMeshes(1), m_Serial(s_NextSerial++) {}

void Mesh::SetVertices(std::vector<Vector3> vertices)
{
    m_Vertices = std::move(vertices);
    m_Released = false;
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv)
{
    m_UV = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors)
{
    m_Colors = std::move(colors);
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

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh)
{
    if (subMesh < 0 || subMesh >= SubMeshCount())
    {
        Log::Error("Mesh.SetTriangles \"{}\": sub-mesh {} does not exist (the mesh has {})", m_Name, subMesh,
                   SubMeshCount());
        return;
    }
    if (indices.size() % 3 != 0)
    {
        Log::Error("Mesh.SetTriangles \"{}\": {} indices is not a whole number of triangles", m_Name,
                   indices.size());
        return;
    }
    for (uint32_t index : indices)
    {
        if (index >= m_Vertices.size())
        {
            Log::Error("Mesh.SetTriangles \"{}\": index {} is past the {} vertices", m_Name, index,
                       m_Vertices.size());
            return;
        }
    }
    m_SubMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    Touch();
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
    std::vector<Vector3> sums(m_Vertices.size(), Vector3::Zero());
    for (const auto& subMesh : m_SubMeshes)
    {
        for (size_t i = 0; i + 2 < subMesh.size(); i += 3)
        {
            const uint32_t a = subMesh[i];
            const uint32_t b = subMesh[i + 1];
            const uint32_t c = subMesh[i + 2];
            const Vector3 face = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
            sums[a] = sums[a] + face;
            sums[b] = sums[b] + face;
            sums[c] = sums[c] + face;
        }
    }
    for (Vector3& normal : sums)
    {
        const float length = std::sqrt(Vector3::Dot(normal, normal));
        normal = length > 1e-20f ? normal / length : Vector3::Zero();
    }
    m_Normals = std::move(sums);
    Touch();
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_Bounds = {};
        return;
    }
    Bounds bounds{m_Vertices.front(), Vector3::Zero()};
    for (const Vector3& vertex : m_Vertices)
        bounds.Encapsulate(vertex);
    m_Bounds = bounds;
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
