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

namespace course
{

// The wood of a straight section as one procedural mesh "Wave": a front face, an end face and a surface
// strip along the log that dips wherever the chisel has cut. Coordinates are the section's local space: x
// across, y up (0 is the log's top), z along the log from 0 to LenghtMax. Each accepted dig point adds a
// left/right vertex pair before the strip's four-vertex tail and rebuilds the mesh; cut triangles go to
// sub-mesh 0 (inner wood), the rest to sub-mesh 1 (outer wood).
//
// The lists are refilled in place and the one mesh is updated in place at each rebuild, so digging makes no
// new objects. A dig point changes the lists only from the pair it adds on (the first and last points also
// the faces), so each rebuild refills the lists and the mesh from the first changed vertex on; the result
// is that of a whole rebuild. The mesh lives as long as the component.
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

    // The four rebuild steps, always called in this order; each refills only what changed since the last.
    void GenerateVertices();
    void GenerateTriangles();
    void GenerateUVs();
    // Hands the lists to the mesh on the object's MeshFilter. Without a MeshFilter or a MeshRenderer it logs
    // an error and draws nothing; the lists stay up to date.
    void GenerateMesh();

    const std::vector<engine::Vector3>& Vertices() const { return m_Vertices; }
    const std::vector<engine::Vector2>& UVs() const { return m_UVs; }
    const std::vector<int>& TrianglesMat1() const { return m_TrianglesMat1; }
    const std::vector<int>& TrianglesMat2() const { return m_TrianglesMat2; }
    const std::vector<engine::Vector3>& Wave() const { return m_Wave; }
    bool FirstPointAdded() const { return m_FirstPointAdded; }
    bool LastPointAdded() const { return m_LastPointAdded; }
    // The mesh this component draws; null before the first rebuild with both mesh components present.
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return m_Mesh; }

protected:
    void OnDestroy(engine::DestroyReason reason) override;

private:
    void Rebuild();
    // The face's two top vertices (2 and 3) go down to y = -depth.
    static void SetFaceDepth(std::vector<engine::Vector3>& face, float depth);
    // Adds a left/right pair at (depth, length) just before the strip's tail.
    void InsertPairBeforeTail(float y, float z);
    void StartCut(float depth, float length);
    void FinishCut(float depth);
    // The strip's tail: T0, T1 (where the uncut top begins), T2, T3 (the far end).
    size_t TailIndex() const { return m_Wave.size() - 4; }
    bool FindMeshComponents();
    // Vertex `vertex` (an index into Vertices()) and those after it have changed.
    void MarkChanged(size_t vertex);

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
    // The concatenated lists are up to date before this vertex.
    size_t m_ListsKept = 0;
    // How many of the first vertices (and uvs) and indices of each list are as the mesh was last given them.
    size_t m_MeshKeptVertices = 0;
    size_t m_MeshKeptMat1 = 0;
    size_t m_MeshKeptMat2 = 0;
    bool m_FirstPointAdded = false;
    bool m_LastPointAdded = false;
    engine::Handle<engine::MeshFilter> m_DugObjectMeshFilter;
    engine::Handle<engine::MeshRenderer> m_DugObjectMeshRenderer;
    std::shared_ptr<engine::Mesh> m_Mesh;
};

} // namespace course
