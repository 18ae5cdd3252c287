#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine
{

class Texture;

// One vertex of a canvas mesh: screen pixels (y up from the bottom-left), texture coordinates (0..1, v up)
// and the final colour (tint and canvas-group alpha applied).
struct CanvasVertex
{
    Vector2 position;
    Vector2 uv;
    Color color;
};

// A run of triangles that share one texture. A null texture means plain white (the colour alone).
struct CanvasBatch
{
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// The screen-space triangles of one canvas, in draw order: draw the batches in order with alpha blending,
// no depth test, an orthographic projection of the screen's pixels. The texture pointers are valid until the
// mesh is rebuilt (the graphics hold their textures).
class CanvasMesh
{
public:
    void Clear();
    // A polygon of at least three points in order around it, drawn as a fan from its first point: convex, or
    // star-shaped about that first point (a radial fill).
    void AddPolygon(const CanvasVertex* vertices, size_t count, const Texture* texture);
    // A quad from its four corners in order around it.
    void AddQuad(const CanvasVertex (&corners)[4], const Texture* texture)
    {
        AddPolygon(corners, 4, texture);
    }

    const std::vector<CanvasVertex>& Vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }
    const std::vector<CanvasBatch>& Batches() const { return m_Batches; }
    size_t TriangleCount() const { return m_Indices.size() / 3; }

private:
    std::vector<CanvasVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<CanvasBatch> m_Batches;
};

} // namespace engine
