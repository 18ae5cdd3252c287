/*
 * Checks a curled band that grows by one cross-section at a time, both in the component's own
 * lists and in the engine mesh shown through the filter. The tests add sections directly, then
 * compare vertices, indices, uvs, normals and length with values worked out by hand or with a mesh
 * built whole from the same lists. All index arithmetic rests on one layout: four start-cap
 * vertices, eight per section, four end-cap vertices. The last cases cover missing components and
 * which mesh is released with the roll.
 */
#include "run/roll/SpiralMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/MathFunctions.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/course/path/GeometryExpectations.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

namespace run
{
namespace
{

using course::testing::ExpectPoints;
using engine::Vector2;
using engine::Vector3;

// Looked up in the captured log, so it has to follow the wording of the message SpiralMesh logs.
constexpr const char* kMissingComponents =
    "You need to associate all Mesh Components in order to draw the spiral";

class SpiralMeshTest : public engine::testing::RuntimeFixture
{
protected:
    SpiralMesh& MakeMesh(bool withFilter = true, bool withRenderer = true)
    {
        engine::GameObject& object = engine::GameObject::Create("Roll");
        if (withFilter)
            filter = object.AddComponent<engine::MeshFilter>();
        if (withRenderer)
            object.AddComponent<engine::MeshRenderer>();
        // Added last, so that the filter and renderer are already on the object when the spiral
        // component is made.
        return *object.AddComponent<SpiralMesh>();
    }

    // `count` sections `step` degrees apart from angle 0, radius 1, width 1, thickness 0.2.
    static void Curl(SpiralMesh& mesh, int count, float step = 30)
    {
        for (int k = 0; k < count; ++k)
            mesh.AddSection(step * static_cast<float>(k), 1, 1, 0.2f);
    }

    // Written only when MakeMesh adds a filter; otherwise it keeps its former value.
    engine::MeshFilter* filter = nullptr;
};

// The component keeps signed indices and the engine mesh unsigned ones, so they are converted
// before comparing.
std::vector<uint32_t> AsIndices(const std::vector<int>& triangles)
{
    return {triangles.begin(), triangles.end()};
}

// Where the first of section k's eight vertices sits: after the four of the start cap.
size_t SectionVertex(int k, int corner)
{
    // Each of a section's four corners is stored twice, once for each face that meets there, so
    // that faces can have their own normals and uvs. Corners 0 and 1 belong to the outer face, 2
    // and 3 to the right side, 4 and 5 to the inner face, 6 and 7 to the left side. Section 1,
    // corner 4 is 4 + 8 + 4 = 16.
    return 4 + 8 * static_cast<size_t>(k) + static_cast<size_t>(corner);
}

TEST_F(SpiralMeshTest, EachSectionAddsEightVerticesAndEachJoinTwentyFourIndices)
{
    struct Case
    {
        int sections;
        size_t vertices, mat1, mat2;
    };
    // For n sections there are 8 + 8n vertices. The first list holds 12 cap indices plus 18 per
    // join, for the outer face and both sides; the second holds 6 per join, for the inner face.
    // Three sections thus give 32, 12 + 36 = 48 and 12.
    for (const Case& c : {Case{1, 16, 12, 0}, Case{2, 24, 30, 6}, Case{3, 32, 48, 12}})
    {
        SCOPED_TRACE(c.sections);
        // Clears the previous case's roll, so each case starts from an empty runtime.
        engine::Runtime::ResetForTests();
        SpiralMesh& mesh = MakeMesh();
        Curl(mesh, c.sections);
        EXPECT_EQ(mesh.Vertices().size(), c.vertices);
        EXPECT_EQ(mesh.UVs().size(), c.vertices);
        EXPECT_EQ(mesh.TriangleMat1().size(), c.mat1);
        EXPECT_EQ(mesh.TriangleMat2().size(), c.mat2);

        const std::shared_ptr<engine::Mesh> drawn = mesh.GetMesh();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn, filter->GetMesh());
        EXPECT_EQ(drawn->GetName(), "Spiral");
        EXPECT_EQ(drawn->SubMeshCount(), 2);
        EXPECT_EQ(static_cast<size_t>(drawn->VertexCount()), c.vertices);
        EXPECT_EQ(drawn->Triangles(0), AsIndices(mesh.TriangleMat1()));
        EXPECT_EQ(drawn->Triangles(1), AsIndices(mesh.TriangleMat2()));
        EXPECT_EQ(drawn->Normals().size(), c.vertices);
    }
}

TEST_F(SpiralMeshTest, TwoSectionsAQuarterTurnApartBuildTheExactBandWithItsCaps)
{
    SpiralMesh& mesh = MakeMesh();
    // Width 2, thickness 0.2 on radius 1: outer radius 1.1, inner 0.9. Angle 0 is straight below the axis,
    // 90 straight ahead (+z).
    mesh.AddSection(0, 1, 2, 0.2f);
    mesh.AddSection(90, 1, 2, 0.2f);

    // A point at angle a and radius r lies at y = -r cos a, z = r sin a, with x half the width to
    // either side: 0 degrees gives y = -1.1 on the outside, 90 degrees gives z = 1.1.
    const Vector3 lo0{-1, -1.1f, 0}, ro0{1, -1.1f, 0}, ri0{1, -0.9f, 0}, li0{-1, -0.9f, 0};
    const Vector3 lo1{-1, 0, 1.1f}, ro1{1, 0, 1.1f}, ri1{1, 0, 0.9f}, li1{-1, 0, 0.9f};
    ExpectPoints(mesh.Vertices(), {lo0, ro0, ri0, li0,                     // start cap
                                   lo0, ro0, ro0, ri0, ri0, li0, li0, lo0, // section 0
                                   lo1, ro1, ro1, ri1, ri1, li1, li1, lo1, // section 1
                                   lo1, ro1, ri1, li1},                    // end cap
                 "vertices");
    // Each face of a join is two triangles linking a vertex pair of one section with the same pair
    // eight places on: 4, 5 with 12, 13. The two caps are wound in opposite order because they
    // face opposite ways.
    EXPECT_EQ(mesh.TriangleMat1(), (std::vector<int>{0,  2,  1,  0,  3,  2,     // start cap
                                                     4,  5,  12, 13, 12, 5,     // outer
                                                     6,  7,  14, 15, 14, 7,     // right side
                                                     10, 11, 18, 19, 18, 11,    // left side
                                                     20, 21, 22, 20, 22, 23})); // end cap
    EXPECT_EQ(mesh.TriangleMat2(), (std::vector<int>{8, 9, 16, 17, 16, 9}));    // inner

    // Length is measured along the straight line between section centres, not along the arc: from
    // (0, -1, 0) to (0, 0, 1) is the root of 2, about 1.414, where the arc would be 1.571.
    const float root2 = std::sqrt(2.0f);
    EXPECT_NEAR(mesh.GetTotalLenght(), root2, 1e-6f);
    ASSERT_EQ(mesh.Sections().size(), 2u);
    // The angle 0 passed in is stored as -90.
    EXPECT_FLOAT_EQ(mesh.Sections()[0].Angle, -90);
    EXPECT_FLOAT_EQ(mesh.Sections()[0].Lenght, 0);
    EXPECT_NEAR(mesh.Sections()[1].Lenght, root2, 1e-6f);

    // Only the outer and inner faces are textured; side and cap vertices stay at (0, 0). The first
    // coordinate runs 0 to 1 across the band, and on the inner face it starts from the right edge.
    // The second is the length so far, hence still 0 at section 0.
    std::vector<Vector2> uvs(24, Vector2(0, 0));
    uvs[5] = uvs[9] = {1, 0};
    uvs[12] = uvs[16] = {0, root2};
    uvs[13] = uvs[17] = {1, root2};
    ExpectPoints(mesh.UVs(), uvs, "uvs");
    ExpectPoints(mesh.GetMesh()->UV(), uvs, "the mesh's uvs");
}

// Each add recalculates only what the new section changes; at every add the mesh must hold what building it
// whole from the lists gives.
TEST_F(SpiralMeshTest, EachAddLeavesTheMeshAWholeRebuildWouldGive)
{
    SpiralMesh& mesh = MakeMesh();
    for (int k = 0; k < 40; ++k)
    {
        SCOPED_TRACE(k);
        // The last section stands at 975 degrees with radius 2.95, so the comparison also covers
        // angles well past a full turn.
        mesh.AddSection(25.0f * static_cast<float>(k), 1 + 0.05f * static_cast<float>(k), 1, 0.2f);
        const engine::Mesh& drawn = *mesh.GetMesh();
        ASSERT_EQ(drawn.Vertices().size(), mesh.Vertices().size());
        for (size_t v = 0; v < mesh.Vertices().size(); ++v)
            EXPECT_TRUE(Vector3::ExactlyEquals(drawn.Vertices()[v], mesh.Vertices()[v])) << "vertex " << v;
        EXPECT_EQ(drawn.Triangles(0), AsIndices(mesh.TriangleMat1()));
        EXPECT_EQ(drawn.Triangles(1), AsIndices(mesh.TriangleMat2()));

        // The reference mesh is filled in dependency order: two sub-meshes must exist before the
        // second is set, and normals are worked out from the finished vertices and triangles.
        engine::Mesh whole;
        whole.SetVertices(mesh.Vertices());
        whole.SetSubMeshCount(2);
        whole.SetTriangles(std::span<const int>(mesh.TriangleMat1()), 0);
        whole.SetTriangles(std::span<const int>(mesh.TriangleMat2()), 1);
        whole.RecalculateNormals();
        ASSERT_EQ(drawn.Normals().size(), whole.Normals().size());
        // The match must be exact. Float sums depend on their order, so a partial update has to
        // add up the face normals just as a full pass does.
        for (size_t v = 0; v < whole.Normals().size(); ++v)
            EXPECT_TRUE(Vector3::ExactlyEquals(drawn.Normals()[v], whole.Normals()[v])) << "normal " << v;

        std::vector<Vector2> uvs(mesh.Vertices().size(), Vector2(0, 0));
        for (int s = 0; s <= k; ++s)
        {
            // The lengths are taken from the component, so this checks where they are placed and
            // not their values.
            const float l = mesh.Sections()[static_cast<size_t>(s)].Lenght;
            uvs[SectionVertex(s, 0)] = uvs[SectionVertex(s, 4)] = {0, l};
            uvs[SectionVertex(s, 1)] = uvs[SectionVertex(s, 5)] = {1, l};
        }
        ExpectPoints(drawn.UV(), uvs, "uvs");
        EXPECT_TRUE(drawn.GetBounds() == whole.GetBounds());
    }
}

TEST_F(SpiralMeshTest, OneSectionHasNoLength)
{
    SpiralMesh& mesh = MakeMesh();
    mesh.AddSection(40, 0.5f, 1, 0.1f);
    // Length comes from joins and a single section has none, so it is exactly 0 whatever the angle
    // and radius.
    EXPECT_EQ(mesh.GetTotalLenght(), 0);
    EXPECT_EQ(mesh.Sections().front().Lenght, 0);
}

TEST_F(SpiralMeshTest, OuterFacesPointAwayFromTheAxisInnerFacesTowardItAndCapsAlongTheCurl)
{
    SpiralMesh& mesh = MakeMesh();
    constexpr int kSections = 12;
    Curl(mesh, kSections, 30);
    const std::vector<Vector3>& normals = mesh.GetMesh()->Normals();
    const std::vector<Vector3>& vertices = mesh.Vertices();
    for (int k = 0; k < kSections; ++k)
    {
        SCOPED_TRACE(k);
        // The end sections' normals lean by half a step (15 degrees) toward their one neighbour.
        auto radial = [&](int corner)
        {
            // The band curls round the x axis, so dropping x leaves the direction from the axis
            // out to the vertex.
            const Vector3& v = vertices[SectionVertex(k, corner)];
            return Vector3(0, v.y, v.z).Normalized();
        };
        auto normal = [&](int corner) { return normals[SectionVertex(k, corner)]; };
        // A lean of 15 degrees still gives cos 15 = 0.966, just above the limit, while a face
        // turned the wrong way would give a negative value.
        for (int corner : {0, 1})
            EXPECT_GT(Vector3::Dot(normal(corner), radial(corner)), 0.95f) << "outer " << corner;
        for (int corner : {4, 5})
            EXPECT_LT(Vector3::Dot(normal(corner), radial(corner)), -0.95f) << "inner " << corner;
        for (int corner : {2, 3})
            EXPECT_GT(normal(corner).x, 0.95f) << "right side " << corner;
        for (int corner : {6, 7})
            EXPECT_LT(normal(corner).x, -0.95f) << "left side " << corner;
    }
    // The curl runs toward larger angles: at the first section (straight below) that is +z; the last, at 330,
    // stands at 240 degrees round from +z, so it runs along (0, cos 240, -sin 240).
    const float a = 240 * engine::kDeg2Rad;
    // With cos 240 = -0.5 and sin 240 = -0.866 this is (0, -0.5, 0.866).
    const Vector3 endTangent(0, std::cos(a), -std::sin(a));
    for (size_t i = 0; i < 4; ++i)
    {
        // The start cap looks backward, against the curl, and the end cap, held in the last four
        // vertices, looks onward along it.
        EXPECT_GT(Vector3::Dot(normals[i], Vector3::Back()), 0.999f) << "start cap " << i;
        EXPECT_GT(Vector3::Dot(normals[vertices.size() - 4 + i], endTangent), 0.999f) << "end cap " << i;
    }
}

TEST_F(SpiralMeshTest, AShavingOfNoThicknessHasItsInnerAndOuterFacesOnTheRadius)
{
    SpiralMesh& mesh = MakeMesh();
    // With thickness 0 the outer and inner radius are both 2, so each outer corner must coincide
    // with the inner one on its side.
    mesh.AddSection(0, 2, 1, 0);
    mesh.AddSection(45, 2, 1, 0);
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        const Vector3& leftOuter = mesh.Vertices()[SectionVertex(k, 0)];
        const Vector3& rightOuter = mesh.Vertices()[SectionVertex(k, 1)];
        EXPECT_TRUE(mesh.Vertices()[SectionVertex(k, 5)] == leftOuter);  // left inner
        EXPECT_TRUE(mesh.Vertices()[SectionVertex(k, 3)] == rightOuter); // right inner
        EXPECT_NEAR(Vector3(0, leftOuter.y, leftOuter.z).Magnitude(), 2, 1e-5f);
    }
    // Sides and caps have no area here, so their face normals have zero length; dividing by that
    // length would give values that are not finite.
    for (const Vector3& normal : mesh.GetMesh()->Normals())
        EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
}

TEST_F(SpiralMeshTest, WithoutAMeshComponentTheListsGrowAndEachRebuildLogsTheError)
{
    // The first pass leaves out the filter, the second the renderer; either one missing is enough
    // to stop drawing.
    for (const bool withFilter : {false, true})
    {
        SCOPED_TRACE(withFilter ? "no renderer" : "no filter");
        engine::Runtime::ResetForTests();
        SpiralMesh& mesh = MakeMesh(withFilter, !withFilter);
        engine::LogCapture capture;
        Curl(mesh, 2);
        // One error for each of the two adds. The capture begins after MakeMesh, so nothing logged
        // while building the object is counted.
        EXPECT_EQ(capture.Count(engine::LogLevel::Error, kMissingComponents), 2);
        EXPECT_EQ(mesh.Vertices().size(), 24u);
        // The sections are 30 degrees apart on radius 1, so the straight line between them is 2
        // sin 15, about 0.518. The lists and the length keep growing even though nothing can be
        // drawn.
        EXPECT_NEAR(mesh.GetTotalLenght(), 2 * std::sin(15 * engine::kDeg2Rad), 1e-6f);
        EXPECT_EQ(mesh.GetMesh(), nullptr);
        if (filter)
        {
            EXPECT_EQ(filter->GetMesh(), nullptr);
        }
        // The next pass resets the runtime, after which the old pointer would be invalid, and
        // MakeMesh does not clear it.
        filter = nullptr;
    }
}

TEST_F(SpiralMeshTest, TheRollRefillsOneMeshAndFreesItWhenDestroyedLeavingAPlaceholderAlone)
{
    SpiralMesh& mesh = MakeMesh();
    const std::shared_ptr<engine::Mesh> placeholder = engine::Mesh::Create("Placeholder");
    placeholder->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Stands for a mesh the filter already had before the first section. The roll must replace it
    // in the filter and not write into it.
    filter->SetMesh(placeholder);

    mesh.AddSection(0, 1, 1, 0.2f);
    const std::shared_ptr<engine::Mesh> drawn = mesh.GetMesh();
    mesh.AddSection(30, 1, 1, 0.2f);
    EXPECT_EQ(mesh.GetMesh(), drawn) << "one mesh, refilled";
    EXPECT_EQ(filter->GetMesh(), drawn);
    EXPECT_EQ(drawn->VertexCount(), 24);

    engine::Runtime::Destroy(&mesh.GetGameObject());
    RunFrames(1);
    // The test holds its own pointer to the mesh, so the object can still be asked after the roll
    // is gone. Its contents must have been released explicitly, not merely when the last pointer
    // goes.
    EXPECT_TRUE(drawn->IsReleased());
    EXPECT_EQ(drawn->VertexCount(), 0);
    EXPECT_FALSE(placeholder->IsReleased()) << "a template's mesh may be shared";
    EXPECT_EQ(placeholder->VertexCount(), 3);
}

} // namespace
} // namespace run
