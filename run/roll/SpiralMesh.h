#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine
{
class Mesh;
class MeshFilter;
class MeshRenderer;
} // namespace engine

namespace run
{

// The visible and collidable mesh "Spiral" of a roll, built from a growing list of cross-sections of the
// shaving placed on the curl: consecutive sections are joined into a band (outer, right, inner and left
// faces) closed by a cap at each end; 8N + 8 vertices for N sections. Sub-mesh 0 holds the outer face, the
// sides and the caps, sub-mesh 1 the inner face. Also measures the roll's length along its centre line.
class SpiralMesh : public engine::Component
{
    ENGINE_TYPE(SpiralMesh, engine::Component)
public:
    struct Section
    {
        float Angle = 0;  // degrees: the angle given to AddSection minus 90
        float Radius = 0; // distance of the shaving's centre line from the roll's axis
        float Width = 0;
        float Thickness = 0;
        engine::Vector2 Position; // (cos Angle, sin Angle) x Radius
        float Lenght = 0;         // the total length when the section was added
    };

    // Appends one section and rebuilds the mesh.
    void AddSection(float angle, float radius, float width, float thickness);
    float GetTotalLenght() const { return m_TotalLenght; }

    const std::vector<Section>& Sections() const { return m_Sections; }
    const std::vector<engine::Vector3>& Vertices() const { return m_Vertices; }
    const std::vector<int>& TriangleMat1() const { return m_TriangleMat1; }
    const std::vector<int>& TriangleMat2() const { return m_TriangleMat2; }
    const std::vector<engine::Vector2>& UVs() const { return m_UVs; }
    // The mesh given to the filter; null before the first section.
    std::shared_ptr<engine::Mesh> GetMesh() const { return m_Mesh; }

protected:
    void OnDestroy(engine::DestroyReason reason) override;

private:
    // All (0, 0) but the outer and inner faces' vertices of each section: u across, v its total length.
    // Those before `firstVertex` are kept: they are what a whole rebuild would give them.
    void BuildUVs(size_t firstVertex);
    void RebuildMesh();

    std::vector<Section> m_Sections;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<int> m_TriangleMat1;
    std::vector<int> m_TriangleMat2;
    std::vector<engine::Vector2> m_UVs;
    float m_TotalLenght = 0;
    // How many of the first vertices (and uvs) and indices of each list are as the mesh was last given them:
    // an added section replaces only the end cap.
    size_t m_KeptVertices = 0;
    size_t m_KeptMat1 = 0;
    size_t m_KeptMat2 = 0;
    std::shared_ptr<engine::Mesh> m_Mesh;
    engine::Handle<engine::MeshFilter> m_SpiralMeshFilter;
    engine::Handle<engine::MeshRenderer> m_SpiralMeshRenderer;
};

} // namespace run
