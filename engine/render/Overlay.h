#pragma once

#include "engine/base/Assert.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine
{

class Texture;

// One vertex of a screen-space overlay mesh: screen pixels (y up from the bottom-left), texture coordinates
// (0..1, v up) and the final colour (straight alpha; tints and group alpha already applied).
struct OverlayVertex
{
    Vector2 position;
    Vector2 uv;
    Color color;
};

// A run of triangles that share one texture. A null texture means plain white (the colour alone).
struct OverlayBatch
{
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Screen-space triangles drawn over the finished frame (after post-processing), batches in order: an
// orthographic projection of the screen's pixels, straight alpha blending, no depth test or write, no
// culling, the vertex colour times the texture. The texture pointers are valid until the mesh is rebuilt
// (whoever fills the mesh holds the textures for that long). UI canvases build one per canvas.
class OverlayMesh
{
public:
    void Clear()
    {
        m_Vertices.clear();
        m_Indices.clear();
        m_Batches.clear();
    }

    // A polygon of at least three points in order around it, drawn as a fan from its first point: convex, or
    // star-shaped about that first point (a radial fill). Joins the last batch when it has the same texture.
    void AddPolygon(const OverlayVertex* vertices, size_t count, const Texture* texture)
    {
        ENGINE_ASSERT(count >= 3, "an overlay polygon needs at least three points");
        if (m_Batches.empty() || m_Batches.back().texture != texture)
            m_Batches.push_back({texture, static_cast<uint32_t>(m_Indices.size()), 0});
        const auto first = static_cast<uint32_t>(m_Vertices.size());
        m_Vertices.insert(m_Vertices.end(), vertices, vertices + count);
        for (uint32_t i = 1; i + 1 < count; ++i)
        {
            m_Indices.push_back(first);
            m_Indices.push_back(first + i);
            m_Indices.push_back(first + i + 1);
        }
        m_Batches.back().indexCount = static_cast<uint32_t>(m_Indices.size()) - m_Batches.back().firstIndex;
    }
    // A quad from its four corners in order around it.
    void AddQuad(const OverlayVertex (&corners)[4], const Texture* texture)
    {
        AddPolygon(corners, 4, texture);
    }

    const std::vector<OverlayVertex>& Vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }
    const std::vector<OverlayBatch>& Batches() const { return m_Batches; }
    size_t TriangleCount() const { return m_Indices.size() / 3; }
    bool Empty() const { return m_Indices.empty(); }

private:
    std::vector<OverlayVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<OverlayBatch> m_Batches;
};

} // namespace engine
