/*
 * Collects polygons into shared vertex and index arrays, split into batches by texture in the
 * order they were added.
 */
#include "engine/ui/CanvasMesh.h"

#include "engine/core/Assert.h"

namespace engine
{

void CanvasMesh::Clear()
{
    m_Vertices.clear();
    m_Indices.clear();
    m_Batches.clear();
}

void CanvasMesh::AddPolygon(const CanvasVertex* vertices, size_t count, const Texture* texture)
{
    ENGINE_ASSERT(count >= 3, "a canvas polygon needs at least three points");
    // Only the last batch is compared, because merging further back would change what draws on
    // top: textures A, B, A give three batches.
    if (m_Batches.empty() || m_Batches.back().texture != texture)
        m_Batches.push_back({texture, static_cast<uint32_t>(m_Indices.size()), 0});
    const auto first = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + count);
    // A fan around the first point, so the outline must be convex: four points give triangles
    // 0-1-2 and 0-2-3.
    for (uint32_t i = 1; i + 1 < count; ++i)
    {
        m_Indices.push_back(first);
        m_Indices.push_back(first + i);
        m_Indices.push_back(first + i + 1);
    }
    m_Batches.back().indexCount = static_cast<uint32_t>(m_Indices.size()) - m_Batches.back().firstIndex;
}

} // namespace engine
