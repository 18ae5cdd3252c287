#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace course
{

// The wood of a straight section as one procedural mesh "Wave": a front face, an end face and a surface
// strip along the log that dips wherever the chisel has cut. Coordinates are the section's local space: x
// across, y up (0 is the log's top), z along the log from 0 to LenghtMax. Each accepted dig point adds a
// left/right vertex pair before the strip's four-vertex tail and rebuilds the whole mesh; cut triangles go to
// sub-mesh 0 (inner wood), the rest to sub-mesh 1 (outer wood).
class DugWaveScript : public engine::Component
{
    ENGINE_TYPE(DugWaveScript, engine::Component)
public:
    float DepthMax = 1; // data, then multiplied by the section's width
    float Width = 1;
    float LenghtMax = 0;

    // Builds the flat initial mesh; called once the section has set DepthMax, Width and LenghtMax.
    void Init();
    // Takes one dig point: `depth` below the top (negative: above, taken as 0) at `length` along the log.
    void AddPortion(float depth, float length);

    const std::vector<engine::Vector3>& Vertices() const { return m_Vertices; }
    const std::vector<engine::Vector2>& UVs() const { return m_UVs; }
    const std::vector<int>& TrianglesMat1() const { return m_TrianglesMat1; }
    const std::vector<int>& TrianglesMat2() const { return m_TrianglesMat2; }
    const std::vector<engine::Vector3>& Wave() const { return m_Wave; }
    bool FirstPointAdded() const { return m_FirstPointAdded; }
    bool LastPointAdded() const { return m_LastPointAdded; }

private:
    std::vector<engine::Vector3> m_Face1;
    std::vector<engine::Vector3> m_Face2;
    std::vector<engine::Vector3> m_Wave;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<engine::Vector2> m_Face1UVs;
    std::vector<engine::Vector2> m_Face2UVs;
    std::vector<engine::Vector2> m_WaveUVs;
    std::vector<engine::Vector2> m_UVs;
    std::vector<int> m_TrianglesMat1;
    std::vector<int> m_TrianglesMat2;
    bool m_FirstPointAdded = false;
    bool m_LastPointAdded = false;
};

} // namespace course
